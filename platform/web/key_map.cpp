/*
 * Looks up browser key names and gamepad button numbers in small constant tables and gives back
 * the game's key press, or nothing when no entry matches. Neither function keeps state, so
 * repeats, held buttons and shortcuts with Ctrl or Alt are left to the caller.
 */
#include "platform/web/key_map.h"

#include <cctype>
#include <utility>

namespace platform::web {

std::optional<KeyPress> keyFromBrowser(std::string_view key, bool shift, bool ctrl, bool alt)
{
    static constexpr std::pair<std::string_view, Key> kNamed[] = {
        {"ArrowUp", Key::Up},     {"ArrowDown", Key::Down},
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
        {"Enter", Key::Enter},    {" ", Key::Space},
        {"Spacebar", Key::Space}, {"Escape", Key::Escape},
        {"Esc", Key::Escape},     {"Tab", Key::Tab},
        {"PageUp", Key::PageUp},  {"PageDown", Key::PageDown},
        {"F1", Key::F1},
    };
    static constexpr std::pair<char, Key> kLetters[] = {
        {'a', Key::A}, {'d', Key::D}, {'h', Key::H}, {'m', Key::M}, {'n', Key::N},
        {'p', Key::P}, {'q', Key::Q}, {'r', Key::R}, {'s', Key::S}, {'w', Key::W},
    };
    KeyPress press;
    press.shift = shift;
    press.ctrl = ctrl;
    press.alt = alt;
    // Names match exactly, case included. The space key must be found here: its name is one
    // character long, but kLetters has no entry for it.
    for (const auto& [name, k] : kNamed) {
        if (key == name) {
            press.key = k;
            return press;
        }
    }
    if (key.size() == 1) {
        // Folding lets "P" find Key::P while press.shift still tells that Shift was held. The
        // unsigned cast matters because tolower is undefined for negative values.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        for (const auto& [letter, k] : kLetters) {
            if (c == letter) {
                press.key = k;
                return press;
            }
        }
    }
    return std::nullopt;
}

std::optional<KeyPress> keyFromPadButton(int button)
{
    // The standard layout's numbering.
    static constexpr std::pair<int, Key> kButtons[] = {
        {12, Key::Up},    {13, Key::Down}, {14, Key::Left}, {15, Key::Right}, {0, Key::Enter},
        {1, Key::Escape}, {9, Key::P},     {3, Key::H},     {4, Key::PageUp}, {5, Key::PageDown},
    };
    for (const auto& [b, k] : kButtons) {
        if (b == button) {
            // A button carries no modifiers, so shift, ctrl and alt keep KeyPress's defaults.
            KeyPress press;
            press.key = k;
            return press;
        }
    }
    return std::nullopt;
}

} // namespace platform::web
