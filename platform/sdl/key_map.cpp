/*
 * Turns SDL key and controller button codes into the game's keys by resolving the names in the
 * shared tables through SDL; a code without a row gives nothing.
 */
#include "platform/sdl/key_map.h"

#include "platform/core/key_table.h"

#include <SDL.h>

#include <string>
#include <unordered_map>

namespace platform::sdl {

std::optional<KeyPress> keyFromSdl(std::int32_t keycode, std::uint16_t modifiers)
{
    // SDL's codes for the table's names, looked up once.
    static const std::unordered_map<std::int32_t, Key> codes = [] {
        std::unordered_map<std::int32_t, Key> out;
        for (const KeyNames& row : kKeyNames)
            for (std::string_view name : row.sdl)
                if (!name.empty())
                    out.emplace(SDL_GetKeyFromName(std::string(name).c_str()), row.key);
        // Names SDL does not recognise all map to this code; left in, an unidentified key would
        // act as one of the game's.
        out.erase(SDLK_UNKNOWN);
        return out;
    }();
    const auto found = codes.find(keycode);
    if (found == codes.end())
        return std::nullopt;
    KeyPress press;
    press.key = found->second;
    // Each mask covers the left and right modifier, so either one counts.
    press.shift = (modifiers & KMOD_SHIFT) != 0;
    press.ctrl = (modifiers & KMOD_CTRL) != 0;
    press.alt = (modifiers & KMOD_ALT) != 0;
    return press;
}

std::optional<KeyPress> keyFromPadButton(std::uint8_t button)
{
    for (const PadButton& row : kPadButtons) {
        // An unrecognised name gives -1, which no button from 0 to 255 equals.
        if (SDL_GameControllerGetButtonFromString(std::string(row.sdl).c_str()) == button) {
            KeyPress press;
            press.key = row.key;
            return press;
        }
    }
    return std::nullopt;
}

} // namespace platform::sdl
