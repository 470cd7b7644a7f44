/*
 * Translates SDL keycodes and controller buttons into the game's KeyPress through two independent
 * switch tables. Neither function keeps state, so they can be called in any order. An input
 * without a case gives nullopt rather than a default key, so callers must test the result. Pad
 * buttons land on the same Key values as the keyboard, so code that handles a key needs no
 * separate path for the pad.
 */
#include "platform/sdl/key_map.h"

#include <SDL.h>

namespace platform::sdl {

std::optional<KeyPress> keyFromSdl(std::int32_t keycode, std::uint16_t modifiers)
{
    KeyPress press;
    // Each of these masks joins the left and right key's bits, so a nonzero test accepts either
    // side: right Shift alone is 0x0002, and 0x0002 & 0x0003 is not zero. Lock bits such as Caps
    // Lock are ignored.
    press.shift = (modifiers & KMOD_SHIFT) != 0;
    press.ctrl = (modifiers & KMOD_CTRL) != 0;
    press.alt = (modifiers & KMOD_ALT) != 0;
    switch (keycode) {
    case SDLK_UP:
        press.key = Key::Up;
        break;
    case SDLK_DOWN:
        press.key = Key::Down;
        break;
    case SDLK_LEFT:
        press.key = Key::Left;
        break;
    case SDLK_RIGHT:
        press.key = Key::Right;
        break;
    // The two Enter keys have different keycodes but count as one key.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        press.key = Key::Enter;
        break;
    case SDLK_SPACE:
        press.key = Key::Space;
        break;
    case SDLK_ESCAPE:
        press.key = Key::Escape;
        break;
    case SDLK_TAB:
        press.key = Key::Tab;
        break;
    case SDLK_PAGEUP:
        press.key = Key::PageUp;
        break;
    case SDLK_PAGEDOWN:
        press.key = Key::PageDown;
        break;
    case SDLK_F1:
        press.key = Key::F1;
        break;
    case SDLK_F11:
        press.key = Key::F11;
        break;
    // SDL's letter keycodes stay lower case while Shift is held: Shift+A arrives as SDLK_a with
    // press.shift set.
    case SDLK_a:
        press.key = Key::A;
        break;
    case SDLK_d:
        press.key = Key::D;
        break;
    case SDLK_h:
        press.key = Key::H;
        break;
    case SDLK_m:
        press.key = Key::M;
        break;
    case SDLK_n:
        press.key = Key::N;
        break;
    case SDLK_o:
        press.key = Key::O;
        break;
    case SDLK_p:
        press.key = Key::P;
        break;
    case SDLK_q:
        press.key = Key::Q;
        break;
    case SDLK_r:
        press.key = Key::R;
        break;
    case SDLK_s:
        press.key = Key::S;
        break;
    case SDLK_w:
        press.key = Key::W;
        break;
    default:
        return std::nullopt;
    }
    return press;
}

std::optional<KeyPress> keyFromPadButton(std::uint8_t button)
{
    // Only the key is filled in below; the modifiers keep KeyPress's defaults.
    KeyPress press;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        press.key = Key::Up;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        press.key = Key::Down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        press.key = Key::Left;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        press.key = Key::Right;
        break;
    case SDL_CONTROLLER_BUTTON_A:
        press.key = Key::Enter;
        break;
    case SDL_CONTROLLER_BUTTON_B:
        press.key = Key::Escape;
        break;
    case SDL_CONTROLLER_BUTTON_START:
        press.key = Key::P;
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        press.key = Key::O;
        break;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        press.key = Key::F11;
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        press.key = Key::H;
        break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        press.key = Key::PageUp;
        break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        press.key = Key::PageDown;
        break;
    default:
        return std::nullopt;
    }
    return press;
}

} // namespace platform::sdl
