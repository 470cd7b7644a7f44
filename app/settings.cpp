#include "app/settings.h"

#include "app/run/parse.h"
#include "platform/core/storage.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace shoal {

namespace {

// Larger than any settings file this game writes: anything bigger is not ours.
constexpr std::size_t kMostBytes = 4096;

std::string trim(const std::string& s)
{
    // The carriage return is in the set so that files with Windows line ends parse too; getline()
    // has already taken the newline.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// What a file keeps of what this build cannot read, at most: with the game's own lines a
// file written again stays inside kMostBytes, so a file never grows out of being read.
constexpr std::size_t kMostKeptBytes = 2048;

bool isSection(const std::string& line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

const Setting* savedSetting(std::string_view name)
{
    for (const Setting& s : kSettings)
        if (s.saved && s.name == name)
            return &s;
    return nullptr;
}

// Where each saved setting lives in Settings; nothing when it has no value (no window yet).
std::optional<SettingValue> valueOf(const Settings& s, std::string_view name)
{
    if (name == "sound")
        return s.sound;
    if (name == "music")
        return s.music;
    if (name == "fullscreen")
        return s.fullscreen;
    if (name == "window" && s.width && s.height)
        return ScreenSize{*s.width, *s.height};
    return std::nullopt;
}

// Nothing puts back the default.
void assign(Settings& s, std::string_view name, const std::optional<SettingValue>& value)
{
    const Settings defaults;
    if (name == "sound") {
        s.sound = value ? std::get<bool>(*value) : defaults.sound;
    } else if (name == "music") {
        s.music = value ? std::get<bool>(*value) : defaults.music;
    } else if (name == "fullscreen") {
        s.fullscreen = value ? std::get<bool>(*value) : defaults.fullscreen;
    } else if (name == "window") {
        s.width = value ? std::optional(std::get<ScreenSize>(*value).width) : std::nullopt;
        s.height = value ? std::optional(std::get<ScreenSize>(*value).height) : std::nullopt;
    }
}

bool isDefault(const Settings& s, const Setting& setting)
{
    const auto value = valueOf(s, setting.name);
    if (setting.fallback.empty())
        return !value;
    return value && settingText(setting, *value) == setting.fallback;
}

} // namespace

std::string settingsPath()
{
    // Each way returns a string built whole: assigning a literal to `base` made GCC 12 at -O3
    // warn a false -Wrestrict inside std::string.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/shoal/settings.ini";
    if (const std::string home = platform::homeDir(); !home.empty())
        return home + "/.config/shoal/settings.ini";
    return "";
}

Settings parseSettings(const std::string& text, std::string& problem)
{
    problem.clear();
    Settings out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool section = false;
    bool ours = false;
    bool dropping = false; // a section past what is kept
    std::size_t kept = 0;
    auto keep = [&kept](std::size_t bytes) {
        if (kept + bytes > kMostKeptBytes)
            return false;
        kept += bytes;
        return true;
    };
    auto fail = [&](const std::string& why) {
        problem = "line " + std::to_string(number) + ": " + why;
        return Settings{};
    };
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (isSection(line)) {
            section = true;
            ours = trim(line.substr(1, line.size() - 2)) == "shoal";
            dropping = !ours && !keep(line.size() + 1);
            if (!ours && !dropping)
                out.otherSections.push_back(line);
            continue;
        }
        if (!section)
            return fail("expected [shoal] first");
        if (!ours) {
            // A newer build's section: its lines are its own business.
            if (!dropping && keep(line.size() + 1))
                out.otherSections.push_back(line);
            continue;
        }
        const auto eq = line.find('=');
        const std::string name = eq == std::string::npos ? "" : trim(line.substr(0, eq));
        if (name.empty())
            return fail("expected NAME = VALUE");
        const std::string value = trim(line.substr(eq + 1));
        const Setting* setting = savedSetting(name);
        if (!setting) {
            if (keep(line.size() + 1))
                out.otherKeys.push_back(line);
            continue;
        }
        // The last line of a key says its value, as it always has.
        if (const auto before = out.unread.find(name); before != out.unread.end()) {
            kept -= name.size() + before->second.size() + 4;
            out.unread.erase(before);
        }
        const auto read = readSetting(*setting, value);
        assign(out, name, read);
        if (!read && keep(name.size() + value.size() + 4))
            out.unread.emplace(name, value);
    }
    return out;
}

std::string formatSettings(const Settings& s)
{
    std::string out = "# Shoal's settings, written by the game.\n[shoal]\n";
    for (const Setting& setting : kSettings) {
        if (!setting.saved)
            continue;
        const auto unread = s.unread.find(std::string(setting.name));
        // A newer build's value stands until the player changes the setting here.
        if (unread != s.unread.end() && isDefault(s, setting))
            out += unread->first + " = " + unread->second + "\n";
        else if (const auto value = valueOf(s, setting.name))
            out += std::string(setting.name) + " = " + settingText(setting, *value) + "\n";
    }
    for (const std::string& line : s.otherKeys)
        out += line + "\n";
    for (const std::string& line : s.otherSections)
        out += line + "\n";
    return out;
}

Settings readSettings(const std::string& path, std::string& problem)
{
    problem.clear();
    // Saves of a copy of the game killed halfway leave their temporary file beside it.
    platform::removeStaleTemporaries(path);
    const platform::ReadResult read = platform::readKeptFile(path, kMostBytes);
    if (read.status == platform::ReadStatus::Missing)
        return {};
    if (read.status == platform::ReadStatus::Unusable) {
        // Writes leave such a file alone, so the player's settings in it are never lost.
        problem = "cannot read " + path + " (" + read.why +
                  "); using the default settings and leaving the file as it is";
        return {};
    }
    std::string why = read.why;
    Settings s;
    if (read.status == platform::ReadStatus::Ok)
        s = parseSettings(read.bytes, why);
    if (why.empty())
        return s;
    // The next save would write over it: the damaged file goes aside first, for the player
    // to mend or delete.
    std::string asideWhy;
    const std::string aside = platform::setAsideKeptFile(path, asideWhy);
    problem = path + ": " + why + "; using the default settings" +
              (aside.empty() ? " (cannot set it aside: " + asideWhy + ")" : ", kept as " + aside);
    return {};
}

bool writeSettings(const std::string& path, const Settings& settings, std::string& problem)
{
    problem.clear();
    if (path.empty()) {
        problem = "no home folder (HOME unset, no account entry): the settings are not saved";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string why;
    if (!platform::writeKeptFile(path, formatSettings(settings), why)) {
        problem = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

} // namespace shoal
