/*
 * Turns setting values from text to typed form and back, with the table entry's kind picking the
 * branch each time. Text from the environment goes through the same reader as any other text, so
 * both obey one set of ranges and words. Nothing here keeps state: a result depends on the entry,
 * the text or value passed in and, for one function, the process environment.
 */
#include "app/setting_table.h"

#include <cstdlib>

namespace shoal {

namespace {

bool isChoice(const Setting& s, std::string_view text)
{
    std::string_view rest = s.choices;
    while (!rest.empty()) {
        // Whole words are compared, so "soft" does not match "software". With
        // "auto|accelerated|software" the first bar is at 4, leaving "accelerated|software"; at
        // the last word find gives npos and substr takes all that is left.
        const auto bar = rest.find('|');
        if (rest.substr(0, bar) == text)
            return true;
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return false;
}

} // namespace

std::optional<SettingValue> readSetting(const Setting& s, std::string_view text)
{
    switch (s.kind) {
    case SettingKind::Switch:
        if (text == "on" || text == "off")
            return SettingValue(text == "on");
        return std::nullopt;
    case SettingKind::Flag:
        return SettingValue(true);
    case SettingKind::Whole:
        if (const auto v = parseWhole(text, s.lo, s.hi))
            return SettingValue(*v);
        return std::nullopt;
    case SettingKind::Size:
        if (const auto v = parseScreenSize(text))
            return SettingValue(*v);
        return std::nullopt;
    case SettingKind::Text:
        if (text.empty())
            return std::nullopt;
        return SettingValue(std::string(text));
    case SettingKind::Choice:
        if (isChoice(s, text))
            return SettingValue(std::string(text));
        return std::nullopt;
    }
    return std::nullopt;
}

// The value must hold the type that belongs to the kind, as readSetting returns it; otherwise
// std::get throws std::bad_variant_access.
std::string settingText(const Setting& s, const SettingValue& value)
{
    switch (s.kind) {
    case SettingKind::Switch:
    case SettingKind::Flag:
        return std::get<bool>(value) ? "on" : "off";
    case SettingKind::Whole:
        return std::to_string(std::get<long long>(value));
    case SettingKind::Size: {
        const ScreenSize& size = std::get<ScreenSize>(value);
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    }
    case SettingKind::Text:
    case SettingKind::Choice:
        return std::get<std::string>(value);
    }
    return "";
}

std::string settingWants(const Setting& s)
{
    switch (s.kind) {
    case SettingKind::Switch:
        return "on or off";
    case SettingKind::Flag:
        return "no value";
    case SettingKind::Whole:
        return "a whole number from " + std::to_string(s.lo) + " to " + std::to_string(s.hi);
    case SettingKind::Size:
        return "WxH with sides of " + std::to_string(kMinScreenSide) + " to " +
               std::to_string(kMaxScreenSide) + " points, e.g. 540x960";
    case SettingKind::Text:
        return "a name that is not empty";
    case SettingKind::Choice:
        return "one of " + std::string(s.choices);
    }
    return "";
}

std::optional<SettingValue> settingFromEnvironment(const Setting& s)
{
    if (s.environment.empty())
        return std::nullopt;
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(s.environment).c_str());
    if (!value || !*value)
        return std::nullopt;
    return readSetting(s, value);
}

} // namespace shoal
