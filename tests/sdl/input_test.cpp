#include "scene_fixture.h"

#include "platform/core/sprite.h"
#include "platform/sdl/window_runner.h"

#include <algorithm>
#include <vector>

namespace probe {
namespace {

struct CountingApp : Application {
    void launched() override {}
    void toBackground() override { ++background; }
    void toForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

struct Recorded {
    TouchPhase phase;
    Vec2 at;
};

struct Observer : sdl::InputObserver {
    void touch(double, TouchPhase phase, Vec2 location) override
    {
        touches.push_back({phase, location});
    }
    void key(double, const KeyPress& press) override { keys.push_back(press); }
    // Recorded as "in the background" (true) to match the app's counts.
    void focus(double, bool gained) override { lifecycle_.push_back(!gained); }
    std::vector<Recorded> touches;
    std::vector<KeyPress> keys;
    std::vector<bool> lifecycle_;
};

SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class WindowInput : public StageProbe {
protected:
    void SetUp() override
    {
        StageProbe::SetUp();
        std::string error;
        window_ =
            sdl::Canvas::openWindow("input", {kWidth, kHeight}, sdl::RendererKind::Software, error);
        ASSERT_TRUE(window_) << error;
        windowRenderer_ = std::make_unique<sdl::DrawListRenderer>(*window_, fonts_);
        runner_ = std::make_unique<sdl::WindowRunner>(*window_, *windowRenderer_);
        runner_->setObserver(&observer_);
        Layer* layer = scene_->add(std::make_unique<Layer>());
        TouchHandlers h;
        h.began = [this](const std::vector<Touch>& t) {
            seen_.push_back({TouchPhase::Began, t[0].location});
        };
        h.moved = [this](const std::vector<Touch>& t) {
            seen_.push_back({TouchPhase::Moved, t[0].location});
        };
        h.ended = [this](const std::vector<Touch>& t) {
            seen_.push_back({TouchPhase::Ended, t[0].location});
        };
        h.cancelled = [this](const std::vector<Touch>& t) {
            seen_.push_back({TouchPhase::Cancelled, t[0].location});
        };
        layer->setTouchHandlers(std::move(h));
    }
    void TearDown() override
    {
        runner_.reset();
        windowRenderer_.reset();
        StageProbe::TearDown();
        window_.reset();
    }

    // From here on the game's keys, as a layer on the stage hears them, go to heardKeys_.
    void listenForKeys()
    {
        Layer* layer = scene_->add(std::make_unique<Layer>());
        layer->setKeyHandlers({.key =
                                   [this](const KeyPress& k) {
                                       heardKeys_.push_back(k);
                                       return true;
                                   },
                               .focus = nullptr});
    }

    std::unique_ptr<sdl::Canvas> window_;
    std::unique_ptr<sdl::DrawListRenderer> windowRenderer_;
    std::unique_ptr<sdl::WindowRunner> runner_;
    Observer observer_;
    CountingApp app_;
    std::vector<Recorded> seen_;
    std::vector<KeyPress> heardKeys_;
};

TEST_F(WindowInput, LeftButtonDragBecomesOneTouchInGameSpace)
{
    runner_->handle(mouse(SDL_MOUSEMOTION, 5, 5), app_); // not pressed: no touch
    runner_->handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 20), app_);
    runner_->handle(mouse(SDL_MOUSEMOTION, 30, 20), app_);
    runner_->handle(mouse(SDL_MOUSEBUTTONDOWN, 30, 20, SDL_BUTTON_RIGHT), app_);
    runner_->handle(mouse(SDL_MOUSEBUTTONUP, 30, 90), app_);
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen_[0].at, (Vec2{10, kHeight - 20}));
    EXPECT_EQ(seen_[1].phase, TouchPhase::Moved);
    EXPECT_EQ(seen_[1].at, (Vec2{30, kHeight - 20}));
    EXPECT_EQ(seen_[2].phase, TouchPhase::Ended);
    EXPECT_EQ(seen_[2].at, (Vec2{30, kHeight - 90}));
    // The recorder hears exactly what the game got.
    ASSERT_EQ(observer_.touches.size(), 3u);
    EXPECT_EQ(observer_.touches[2].at, seen_[2].at);
}

TEST_F(WindowInput, FingerUsesNormalisedWindowCoordinates)
{
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    runner_->handle(e, app_);
    e.type = SDL_FINGERUP;
    runner_->handle(e, app_);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].at, (Vec2{16, 24}));
    EXPECT_EQ(seen_[1].phase, TouchPhase::Ended);
}

TEST_F(WindowInput, MinimiseOrFocusLossSendsToBackgroundOnceAndRestoreBringsBack)
{
    runner_->handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 20), app_);
    runner_->handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED), app_);
    runner_->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), app_);
    EXPECT_EQ(app_.background, 1);
    EXPECT_EQ(app_.foreground, 0);
    // The held button will never be released to us: the touch is cancelled.
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[1].phase, TouchPhase::Cancelled);
    // Restored but not yet focused: still away.
    runner_->handle(windowEvent(SDL_WINDOWEVENT_RESTORED), app_);
    EXPECT_EQ(app_.foreground, 0);
    runner_->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), app_);
    EXPECT_EQ(app_.foreground, 1);
    EXPECT_EQ(observer_.lifecycle_, (std::vector<bool>{true, false}));
}

// A window of another shape shows the whole game screen at one scale, centred, with bars on
// the sides left over; a click lands where the point under it is drawn.
TEST_F(WindowInput, WindowOfAnotherShapeFitsTheScreenAndClicksHitWhatIsDrawn)
{
    struct Case {
        int w, h;
        SDL_Rect screen; // where the 64 x 96 game screen must show, in window pixels
    };
    const Case cases[] = {
        {160, 96, {48, 0, 64, 96}},   // wider: bars left and right
        {64, 192, {0, 48, 64, 96}},   // taller: bars above and below
        {128, 192, {0, 0, 128, 192}}, // the same shape, twice as large: no bars
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window_->window(), c.w, c.h);
        runner_->handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), app_);
        attach(*window_);
        // As the window's frames do: the game's screen, not the window, is the space drawn.
        renderer_->setSpace({kWidth, kHeight});
        Layer* layer = scene_->add(std::make_unique<Layer>());
        TouchHandlers h;
        h.began = [this](const std::vector<Touch>& t) {
            seen_.push_back({TouchPhase::Began, t[0].location});
        };
        layer->setTouchHandlers(std::move(h));
        // Red over the whole game screen.
        Sprite* red = scene_->add(Sprite::create("red.png"));
        red->setAnchor({0, 0});
        red->setScale(kWidth / 8.0f, kHeight / 8.0f);
        draw(window_.get());
        ASSERT_EQ(pixels_->w, c.w);
        ASSERT_EQ(pixels_->h, c.h);
        int left = c.w, top = c.h, right = -1, bottom = -1;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (at(x, y) == kRed) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, c.screen.x) << c.w << "x" << c.h;
        EXPECT_EQ(top, c.screen.y) << c.w << "x" << c.h;
        EXPECT_EQ(right - left + 1, c.screen.w) << c.w << "x" << c.h;
        EXPECT_EQ(bottom - top + 1, c.screen.h) << c.w << "x" << c.h;
        if (c.screen.x > 0 || c.screen.y > 0) {
            // The bars are the sea, not black and not the game.
            const std::uint32_t bar = at(0, 0);
            EXPECT_NE(bar, kBlack);
            EXPECT_NE(bar, kRed);
            EXPECT_EQ(at(c.w - 1, c.h - 1), bar);
        }

        // The middle of the window is the middle of the game screen; a point a quarter in
        // from the screen's lower-left corner is found the same way.
        seen_.clear();
        runner_->handle(mouse(SDL_MOUSEBUTTONDOWN, c.w / 2, c.h / 2), app_);
        runner_->handle(mouse(SDL_MOUSEBUTTONUP, c.w / 2, c.h / 2), app_);
        const float k = static_cast<float>(c.screen.w) / kWidth;
        const int qx = c.screen.x + static_cast<int>(16 * k);
        const int qy = c.screen.y + c.screen.h - static_cast<int>(24 * k);
        runner_->handle(mouse(SDL_MOUSEBUTTONDOWN, qx, qy), app_);
        runner_->handle(mouse(SDL_MOUSEBUTTONUP, qx, qy), app_);
        ASSERT_EQ(seen_.size(), 2u) << c.w << "x" << c.h;
        EXPECT_EQ(seen_[0].at, (Vec2{kWidth / 2.0f, kHeight / 2.0f})) << c.w << "x" << c.h;
        EXPECT_EQ(seen_[1].at, (Vec2{16, 24})) << c.w << "x" << c.h;
    }
}

// Keys go to the game and to the recorder as the game's keys; a held arrow walks on but a held
// Enter does not press again; the window's own keys (fullscreen) are neither the game's nor
// recorded.
TEST_F(WindowInput, KeysReachTheGameAndTheRecorderButTheWindowsOwnDoNot)
{
    listenForKeys();
    auto key = [&](SDL_Keycode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        runner_->handle(e, app_);
    };
    key(SDLK_UP);
    key(SDLK_UP, KMOD_NONE, true);
    key(SDLK_RETURN);
    key(SDLK_RETURN, KMOD_NONE, true);
    key(SDLK_F11);
    key(SDLK_RETURN, KMOD_LALT);
    key(SDLK_LEFT, KMOD_LSHIFT);
    key(SDLK_x);
    const std::vector<KeyPress> want = {{Key::Up}, {Key::Up}, {Key::Enter}, {Key::Left, true}};
    EXPECT_EQ(heardKeys_, want);
    EXPECT_EQ(observer_.keys, want);
}

// A controller plugged in while the game runs is opened, its buttons and stick arrive as the
// game's keys, and unplugging it closes it: a virtual controller stands in for a real one.
TEST_F(WindowInput, ControllerPluggedInWhileRunningPlaysAndUnplugsCleanly)
{
    // The dummy window never has the focus; SDL holds back controller events from an unfocused
    // program unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    listenForKeys();
    auto pump = [&] {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            runner_->handle(e, app_);
    };
    pump();

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    SDL_GameController* pad =
        SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(pad, nullptr) << "the runner opened the controller when it was plugged in";
    SDL_Joystick* stick = SDL_GameControllerGetJoystick(pad);

    auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(stick, b, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(stick, b, SDL_RELEASED);
        pump();
    };
    button(SDL_CONTROLLER_BUTTON_A);
    button(SDL_CONTROLLER_BUTTON_B);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    pump();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    pump();
    const std::vector<KeyPress> want = {{Key::Enter}, {Key::Escape}, {Key::Left}, {Key::Down}};
    EXPECT_EQ(heardKeys_, want);

    // The right stick's press is the window's fullscreen key, not the game's; Start with Back
    // held quits.
    button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    EXPECT_EQ(heardKeys_, want);
    EXPECT_FALSE(runner_->quitting());
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
    pump();
    button(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(runner_->quitting());
    EXPECT_EQ(heardKeys_.back(), KeyPress{Key::O})
        << "Back itself was a press of O; Start was none";

    const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr) << "closed when unplugged";
}

} // namespace
} // namespace probe
