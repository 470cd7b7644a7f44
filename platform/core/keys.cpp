/*
 * Converts key presses to text and back, turns keys into grid steps and makes arrow presses out of
 * an analogue stick. Both text directions walk one table, so what keyName writes for a listed key
 * parseKeyName reads back as an equal press. StickToArrows keeps one flag per axis between calls,
 * so it has to see the small leans as well as the large ones.
 */
#include "platform/core/keys.h"

#include <array>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// The size must match the entries: a spare one would be Key::Up with an empty text, and
// parseKeyName would then accept an empty name.
constexpr std::array<std::pair<Key, std::string_view>, 23> kNames = {{
    {Key::Up, "up"},         {Key::Down, "down"},
    {Key::Left, "left"},     {Key::Right, "right"},
    {Key::Enter, "enter"},   {Key::Space, "space"},
    {Key::Escape, "escape"}, {Key::Tab, "tab"},
    {Key::PageUp, "pageup"}, {Key::PageDown, "pagedown"},
    {Key::F1, "f1"},         {Key::F11, "f11"},
    {Key::A, "a"},           {Key::D, "d"},
    {Key::H, "h"},           {Key::M, "m"},
    {Key::N, "n"},           {Key::O, "o"},
    {Key::P, "p"},           {Key::Q, "q"},
    {Key::R, "r"},           {Key::S, "s"},
    {Key::W, "w"},
}};

// A lean of about half the way counts as a push; back under a quarter lets go. Both are
// fractions of a power of two (125/256, 125/512), so that a desktop controller's 32768 steps
// a side meet them exactly, at 16000 and 8000.
constexpr double kStickPress = 0.48828125;
constexpr double kStickRelease = 0.244140625;

} // namespace

std::string keyName(const KeyPress& press)
{
    std::string out;
    if (press.ctrl)
        out += "ctrl+";
    if (press.alt)
        out += "alt+";
    if (press.shift)
        out += "shift+";
    for (const auto& [key, name] : kNames)
        if (key == press.key)
            out += name;
    return out;
}

// Strips modifiers up to the last '+', then looks up the rest. Their order is free and repeats do
// no harm, but "ctrl+" fails because no key has an empty name.
std::optional<KeyPress> parseKeyName(std::string_view name)
{
    KeyPress press;
    for (;;) {
        const auto plus = name.find('+');
        if (plus == std::string_view::npos)
            break;
        const std::string_view modifier = name.substr(0, plus);
        if (modifier == "ctrl")
            press.ctrl = true;
        else if (modifier == "alt")
            press.alt = true;
        else if (modifier == "shift")
            press.shift = true;
        else
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    for (const auto& [key, keyText] : kNames) {
        if (keyText == name) {
            press.key = key;
            return press;
        }
    }
    return std::nullopt;
}

bool keyDirection(Key key, int& dx, int& dy)
{
    dx = 0;
    dy = 0;
    switch (key) {
    case Key::Up:
    case Key::W:
        dy = 1;
        return true;
    case Key::Down:
    case Key::S:
        dy = -1;
        return true;
    case Key::Left:
    case Key::A:
        dx = -1;
        return true;
    case Key::Right:
    case Key::D:
        dx = 1;
        return true;
    default:
        return false;
    }
}

std::optional<KeyPress> StickToArrows::axis(bool horizontal, double lean)
{
    bool& leaning = horizontal ? leaningX_ : leaningY_;
    if (std::fabs(lean) < kStickRelease) {
        leaning = false;
        return std::nullopt;
    }
    // Leans of 0.5, 0.3, 0.5 give one press; a 0.2 must come before the next. A jump from 0.6
    // straight to -0.6 gives none, since the flag is still set.
    if (leaning || std::fabs(lean) < kStickPress)
        return std::nullopt;
    leaning = true;
    KeyPress press;
    // Down is positive here, the reverse of keyDirection's y.
    if (horizontal)
        press.key = lean < 0 ? Key::Left : Key::Right;
    else
        press.key = lean < 0 ? Key::Up : Key::Down;
    return press;
}

} // namespace platform
