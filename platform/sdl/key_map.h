#pragma once

#include "platform/core/keys.h"

#include <cstdint>
#include <optional>

namespace platform::sdl {

// An SDL key (its keycode and modifier bits) as one of the game's keys, or nothing for a key
// the game does not listen to.
std::optional<KeyPress> keyFromSdl(std::int32_t keycode, std::uint16_t modifiers);

// A game controller's button as the key it stands for (platform/core/key_table.h): the D-pad as
// arrows, A Enter, B Escape, Start P (pause), Back O (the options), Y H (hint), the shoulders
// Page Up and Page Down, a press of the right stick F11 (fullscreen).
std::optional<KeyPress> keyFromPadButton(std::uint8_t button);

// The left stick as the arrow keys (platform::StickToArrows), read from SDL's axis values.
class StickToArrows {
public:
    // `value`: -32768 to 32767, right and down positive. Returns the arrow to press, if any.
    std::optional<KeyPress> axis(bool horizontal, int value)
    {
        return arrows_.axis(horizontal, value / 32768.0);
    }

private:
    platform::StickToArrows arrows_;
};

} // namespace platform::sdl
