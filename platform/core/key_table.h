#pragma once

#include "platform/core/keys.h"

#include <array>
#include <string_view>

namespace platform {

// The one table of what each backend reads as the game's keys, so that the desktop and the
// browser cannot drift apart. Names, not codes: the core knows no backend's headers.

// A key by the names each backend gives it: SDL's key names (SDL_GetKeyFromName) and a
// browser KeyboardEvent's `key` (letters as typed, either case).
struct KeyNames {
    Key key;
    std::array<std::string_view, 2> sdl;
    std::array<std::string_view, 2> browser;
};

inline constexpr KeyNames kKeyNames[] = {
    {Key::Up, {"Up"}, {"ArrowUp"}},
    {Key::Down, {"Down"}, {"ArrowDown"}},
    {Key::Left, {"Left"}, {"ArrowLeft"}},
    {Key::Right, {"Right"}, {"ArrowRight"}},
    {Key::Enter, {"Return", "Keypad Enter"}, {"Enter"}},
    // Older browsers name two keys differently.
    {Key::Space, {"Space"}, {" ", "Spacebar"}},
    {Key::Escape, {"Escape"}, {"Escape", "Esc"}},
    {Key::Tab, {"Tab"}, {"Tab"}},
    {Key::PageUp, {"PageUp"}, {"PageUp"}},
    {Key::PageDown, {"PageDown"}, {"PageDown"}},
    {Key::F1, {"F1"}, {"F1"}},
    // The browser keeps its own full screen on F11: the game only hears of it.
    {Key::F11, {"F11"}, {"F11"}},
    {Key::A, {"A"}, {"a"}},
    {Key::D, {"D"}, {"d"}},
    {Key::H, {"H"}, {"h"}},
    {Key::M, {"M"}, {"m"}},
    {Key::N, {"N"}, {"n"}},
    {Key::O, {"O"}, {"o"}},
    {Key::P, {"P"}, {"p"}},
    {Key::Q, {"Q"}, {"q"}},
    {Key::R, {"R"}, {"r"}},
    {Key::S, {"S"}, {"s"}},
    {Key::W, {"W"}, {"w"}},
};

// A gamepad button as the key it stands for: SDL's controller button name
// (SDL_GameControllerGetButtonFromString) and its number in the browser's standard layout.
struct PadButton {
    Key key;
    std::string_view sdl;
    int browser;
};

inline constexpr PadButton kPadButtons[] = {
    {Key::Up, "dpup", 12},
    {Key::Down, "dpdown", 13},
    {Key::Left, "dpleft", 14},
    {Key::Right, "dpright", 15},
    {Key::Enter, "a", 0},
    {Key::Escape, "b", 1},
    {Key::P, "start", 9}, // pause
    {Key::O, "back", 8},  // the options
    {Key::H, "y", 3},     // hint
    {Key::PageUp, "leftshoulder", 4},
    {Key::PageDown, "rightshoulder", 5},
    {Key::F11, "rightstick", 11}, // full screen
};

} // namespace platform
