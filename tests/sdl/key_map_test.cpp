/*
 * Checks how raw SDL input turns into the game's key presses, for the keyboard, controller buttons
 * and an analogue stick. Keys and buttons are looked up without memory, so their cases sit in
 * tables where nullopt marks input that must give no key. The stick converter remembers which axes
 * are leaning, so its tests feed one object a series of readings, and each expected result depends
 * on the calls before it.
 */
#include "platform/sdl/key_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::Key;
using platform::KeyPress;
using platform::sdl::keyFromPadButton;
using platform::sdl::keyFromSdl;
using platform::sdl::StickToArrows;

// The flags after the key in KeyPress are shift, ctrl and alt, in that order. Left and right
// modifiers count alike, while Num Lock and Caps Lock must leave no trace: Tab with left Shift and
// Num Lock gives only shift.
TEST(KeyMap, KeysAndModifiersBecomeTheGamesKeys)
{
    struct Case {
        SDL_Keycode code;
        Uint16 mod;
        std::optional<KeyPress> want;
    };
    const std::vector<Case> cases = {
        {SDLK_UP, KMOD_NONE, KeyPress{Key::Up}},
        {SDLK_LEFT, KMOD_RSHIFT, KeyPress{Key::Left, true}},
        {SDLK_KP_ENTER, KMOD_NONE, KeyPress{Key::Enter}},
        {SDLK_RETURN, KMOD_LALT, KeyPress{Key::Enter, false, false, true}},
        {SDLK_q, KMOD_RCTRL, KeyPress{Key::Q, false, true}},
        {SDLK_TAB, KMOD_LSHIFT | KMOD_NUM, KeyPress{Key::Tab, true}},
        {SDLK_s, KMOD_CAPS, KeyPress{Key::S}},
        {SDLK_x, KMOD_NONE, std::nullopt},
        {SDLK_F2, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyFromSdl(c.code, c.mod), c.want) << SDL_GetKeyName(c.code);
}

TEST(KeyMap, ControllerButtonsStandForKeys)
{
    struct Case {
        SDL_GameControllerButton button;
        std::optional<Key> want;
    };
    const std::vector<Case> cases = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_A, Key::Enter},
        {SDL_CONTROLLER_BUTTON_B, Key::Escape},
        {SDL_CONTROLLER_BUTTON_START, Key::P},
        {SDL_CONTROLLER_BUTTON_BACK, Key::O},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Key::F11},
        {SDL_CONTROLLER_BUTTON_Y, Key::H},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PageUp},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PageDown},
        {SDL_CONTROLLER_BUTTON_X, std::nullopt},
        {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = keyFromPadButton(static_cast<std::uint8_t>(c.button));
        // Stops the test on a mismatch, because the checks below dereference the wanted key, which
        // is undefined when it is empty.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.button;
        if (got) {
            EXPECT_EQ(got->key, *c.want) << c.button;
            EXPECT_TRUE(got->plain()) << c.button;
        }
    }
}

// A lean of the stick is one press, however long it is held and however it wobbles; only a
// return near the middle lets the next lean press again.
TEST(KeyMap, StickLeansPressOnceUntilTheyComeBack)
{
    // True selects the horizontal axis, false the vertical; positive readings mean right and down.
    StickToArrows stick;
    EXPECT_EQ(stick.axis(true, 12000), std::nullopt) << "not far enough";
    EXPECT_EQ(stick.axis(true, 20000), KeyPress{Key::Right});
    EXPECT_EQ(stick.axis(true, 32767), std::nullopt);
    EXPECT_EQ(stick.axis(true, 12000), std::nullopt) << "a wobble is still the same lean";
    EXPECT_EQ(stick.axis(true, 20000), std::nullopt);
    EXPECT_EQ(stick.axis(false, -30000), KeyPress{Key::Up}) << "the other axis is its own";
    // Gives no press itself, but ends the rightward lean so that the next reading can press Left.
    EXPECT_EQ(stick.axis(true, 0), std::nullopt);
    EXPECT_EQ(stick.axis(true, -20000), KeyPress{Key::Left});
    // The vertical axis has been leaning since -30000, so it needs its own return to the middle
    // before Down.
    EXPECT_EQ(stick.axis(false, 0), std::nullopt);
    EXPECT_EQ(stick.axis(false, 32767), KeyPress{Key::Down});
}

// The controller's steps meet the lean's edges exactly: 16000 of 32768 presses, 8000 still holds.
TEST(KeyMap, StickPressesFrom16000AndLetsGoUnder8000)
{
    StickToArrows stick;
    EXPECT_EQ(stick.axis(true, 15999), std::nullopt);
    EXPECT_EQ(stick.axis(true, 16000), KeyPress{Key::Right});
    // Silence here cannot tell a held lean from a released one; the next 16000 does, as it would
    // press again after a release.
    EXPECT_EQ(stick.axis(true, 8000), std::nullopt);
    EXPECT_EQ(stick.axis(true, 16000), std::nullopt) << "8000 did not let go";
    EXPECT_EQ(stick.axis(true, 7999), std::nullopt);
    EXPECT_EQ(stick.axis(true, -16000), KeyPress{Key::Left}) << "7999 let go";
    // The lowest 16-bit reading: its magnitude, 32768, does not fit in 16 signed bits, so a
    // careless negation would miss this press.
    EXPECT_EQ(stick.axis(false, -32768), KeyPress{Key::Up});
}

} // namespace
