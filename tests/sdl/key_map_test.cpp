#include "platform/sdl/key_map.h"
#include "platform/web/key_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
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

// The browser's name for a key SDL reads (a KeyboardEvent's `key`, as browsers send it): a
// letter is itself, a named key has the web's own name. A key the desktop reads that this
// list does not know fails the test below until it is added here and to the browser.
std::optional<std::string> browserName(SDL_Keycode code)
{
    if (code >= SDLK_a && code <= SDLK_z)
        return std::string(1, static_cast<char>(code));
    static const std::vector<std::pair<SDL_Keycode, std::string>> named = {
        {SDLK_UP, "ArrowUp"},       {SDLK_DOWN, "ArrowDown"},    {SDLK_LEFT, "ArrowLeft"},
        {SDLK_RIGHT, "ArrowRight"}, {SDLK_RETURN, "Enter"},      {SDLK_KP_ENTER, "Enter"},
        {SDLK_SPACE, " "},          {SDLK_ESCAPE, "Escape"},     {SDLK_TAB, "Tab"},
        {SDLK_PAGEUP, "PageUp"},    {SDLK_PAGEDOWN, "PageDown"}, {SDLK_F1, "F1"},
        {SDLK_F11, "F11"},
    };
    for (const auto& [c, name] : named)
        if (c == code)
            return name;
    return std::nullopt;
}

// The browser's standard gamepad layout, by SDL's buttons.
std::optional<int> standardButton(SDL_GameControllerButton button)
{
    static const std::vector<std::pair<SDL_GameControllerButton, int>> layout = {
        {SDL_CONTROLLER_BUTTON_A, 0},
        {SDL_CONTROLLER_BUTTON_B, 1},
        {SDL_CONTROLLER_BUTTON_X, 2},
        {SDL_CONTROLLER_BUTTON_Y, 3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_BACK, 8},
        {SDL_CONTROLLER_BUTTON_START, 9},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 10},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 12},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 14},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 15},
        {SDL_CONTROLLER_BUTTON_GUIDE, 16},
    };
    for (const auto& [b, index] : layout)
        if (b == button)
            return index;
    return std::nullopt;
}

// Both backends read keys through one table; this holds it to what each side really sends:
// every key on the keyboard and every button the desktop reads, the browser reads as the same
// key, with the same modifiers.
TEST(KeyMap, TheBrowserReadsEveryKeyAndButtonTheDesktopReads)
{
    std::vector<Key> desktopKeys;
    // By name: SDL's table of names needs no keyboard, as the keys' own codes would.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const char* scancodeName = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
        if (!scancodeName || !*scancodeName)
            continue;
        const SDL_Keycode code = SDL_GetKeyFromName(scancodeName);
        const auto desktop = keyFromSdl(code, KMOD_LSHIFT);
        if (!desktop)
            continue;
        desktopKeys.push_back(desktop->key);
        const auto name = browserName(code);
        ASSERT_TRUE(name) << "no browser name known for " << SDL_GetKeyName(code);
        EXPECT_EQ(platform::web::keyFromBrowser(*name, true, false, false), desktop)
            << SDL_GetKeyName(code) << " as \"" << *name << "\"";
        // Shift gives the capital letter in a browser.
        if (name->size() == 1 && std::isalpha(static_cast<unsigned char>((*name)[0]))) {
            const std::string upper(1, static_cast<char>(std::toupper((*name)[0])));
            EXPECT_EQ(platform::web::keyFromBrowser(upper, true, false, false), desktop) << upper;
        }
    }
    EXPECT_NE(std::find(desktopKeys.begin(), desktopKeys.end(), Key::O), desktopKeys.end());
    EXPECT_GE(desktopKeys.size(), 23U) << "every key of the table reaches the desktop";

    bool back = false;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const auto button = static_cast<SDL_GameControllerButton>(b);
        const auto desktop = keyFromPadButton(static_cast<std::uint8_t>(b));
        if (!desktop)
            continue;
        const auto index = standardButton(button);
        ASSERT_TRUE(index) << "no standard-layout number for "
                           << SDL_GameControllerGetStringForButton(button);
        EXPECT_EQ(platform::web::keyFromPadButton(*index), desktop)
            << SDL_GameControllerGetStringForButton(button);
        back = back || (button == SDL_CONTROLLER_BUTTON_BACK && desktop->key == Key::O);
    }
    EXPECT_TRUE(back) << "Back opens the options on both";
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
