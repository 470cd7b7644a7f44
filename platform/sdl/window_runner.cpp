#include "platform/sdl/window_runner.h"

#include "platform/core/canvas_fit.h"

#include "platform/sdl/frame_report.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// A stall longer than this (the window was dragged, the machine was busy) is not handed to
// the game as one huge step: its timers would jump.
constexpr double kLongestStepSeconds = 0.25;
// The longest sleep of a still screen, in frames: the wall clock is looked at again after it.
constexpr int kMostQuietFrames = 240;

double seconds()
{
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

} // namespace

WindowRunner::WindowRunner(Canvas& canvas, DrawListRenderer& renderer)
    : canvas_(canvas), renderer_(renderer)
{
}

WindowRunner::~WindowRunner()
{
    for (const auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
}

// Through the same fit as the drawing, in points: a click lands on what is drawn under it, and
// a click on a bar lands off the game's screen, where nothing takes it.
Vec2 WindowRunner::toGame(int x, int y) const
{
    const Size window = canvas_.sizeInPoints();
    const CanvasFit fit = CanvasFit::make(Stage::get().screenSize(), static_cast<int>(window.width),
                                          static_cast<int>(window.height));
    return fit.toCanvas(static_cast<float>(x), static_cast<float>(y));
}

Vec2 WindowRunner::toGame(float normalisedX, float normalisedY) const
{
    const Size space = Stage::get().screenSize();
    const Size window = canvas_.sizeInPoints();
    const CanvasFit fit =
        CanvasFit::make(space, static_cast<int>(window.width), static_cast<int>(window.height));
    if (fit.fillsWindow())
        return {normalisedX * space.width, (1.0f - normalisedY) * space.height};
    return fit.toCanvas(normalisedX * window.width, normalisedY * window.height);
}

void WindowRunner::touch(TouchPhase phase, int id, Vec2 location)
{
    Stage& stage = Stage::get();
    if (observer_)
        observer_->touch(stage.time(), phase, location);
    stage.dispatchTouches(phase, {Touch{id, location}});
}

void WindowRunner::updateLifecycle(Application& app)
{
    const bool background = minimised_ || !focused_;
    if (background == background_)
        return;
    background_ = background;
    if (background) {
        // A finger or button held while the window goes away will never be released to us.
        if (mouseDown_) {
            mouseDown_ = false;
            SDL_CaptureMouse(SDL_FALSE);
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            touch(TouchPhase::Cancelled, 0, toGame(x, y));
        }
        fingers_.clear();
    }
    if (observer_)
        observer_->focus(Stage::get().time(), !background);
    if (background)
        app.focusLost();
    else
        app.focusGained();
    exposed_ = true;
}

void WindowRunner::handle(const SDL_Event& e, Application& app)
{
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        minimised_ = true;
        updateLifecycle(app);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        minimised_ = false;
        updateLifecycle(app);
        break;
    case SDL_WINDOWEVENT:
        handleWindow(e.window.event);
        updateLifecycle(app);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
        handleMouse(e);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(e);
        break;
    case SDL_KEYDOWN:
        handleKey(e);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
        handlePad(e);
        break;
    default:
        break;
    }
}

void WindowRunner::handleWindow(std::uint8_t event)
{
    switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        minimised_ = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        exposed_ = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        exposed_ = true;
        if (resizeHook_)
            reportResize();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
    default:
        break;
    }
}

// The left button is touch 0; the mouse events SDL makes up from fingers are ignored, the
// fingers themselves come as touches of their own.
void WindowRunner::handleMouse(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            !mouseDown_) {
            mouseDown_ = true;
            // Keep receiving the drag when it leaves the window, so its release still ends it.
            SDL_CaptureMouse(SDL_TRUE);
            touch(TouchPhase::Began, 0, toGame(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
            touch(TouchPhase::Moved, 0, toGame(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            mouseDown_) {
            mouseDown_ = false;
            SDL_CaptureMouse(SDL_FALSE);
            touch(TouchPhase::Ended, 0, toGame(e.button.x, e.button.y));
        }
        break;
    default:
        break;
    }
}

void WindowRunner::handleFinger(const SDL_Event& e)
{
    const auto finger = static_cast<long long>(e.tfinger.fingerId);
    const Vec2 location = toGame(e.tfinger.x, e.tfinger.y);
    if (e.type == SDL_FINGERDOWN) {
        int id = 1;
        for (const auto& [known, used] : fingers_)
            id = std::max(id, used + 1);
        fingers_[finger] = id;
        touch(TouchPhase::Began, id, location);
        return;
    }
    auto it = fingers_.find(finger);
    if (it == fingers_.end())
        return;
    const int id = it->second;
    if (e.type == SDL_FINGERMOTION) {
        touch(TouchPhase::Moved, id, location);
        return;
    }
    fingers_.erase(it);
    touch(TouchPhase::Ended, id, location);
}

void WindowRunner::key(const KeyPress& press)
{
    Stage& stage = Stage::get();
    // The ring and the cursor show at once, not at the next tick.
    exposed_ = true;
    if (observer_)
        observer_->key(stage.time(), press);
    stage.dispatchKey(press);
}

// The window's own keys (quit, fullscreen) stay here: they are not the game's, and a replay
// has no window to act on.
void WindowRunner::handleKey(const SDL_Event& e)
{
    const auto press = keyFromSdl(e.key.keysym.sym, e.key.keysym.mod);
    if (!press)
        return;
    // A held arrow walks on; a held Enter or Esc (or F11) does not press again and again.
    int dx = 0, dy = 0;
    if (e.key.repeat && !keyDirection(press->key, dx, dy))
        return;
    if (!windowKey(*press))
        key(*press);
}

bool WindowRunner::windowKey(const KeyPress& press)
{
    if (press.ctrl && press.key == Key::Q) {
        quit_ = true;
        return true;
    }
    if ((press.key == Key::F11 && press.plain()) || (press.alt && press.key == Key::Enter)) {
        setFullscreen(!fullscreen_);
        return true;
    }
    return false;
}

void WindowRunner::handlePad(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
        // Start with Back held quits, as Ctrl+Q does.
        auto pad = pads_.find(e.cbutton.which);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && pad != pads_.end() &&
            SDL_GameControllerGetButton(pad->second, SDL_CONTROLLER_BUTTON_BACK)) {
            quit_ = true;
            break;
        }
        if (const auto press = keyFromPadButton(e.cbutton.button); press && !windowKey(*press))
            key(*press);
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
            e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            const bool horizontal = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (const auto press = stick_.axis(horizontal, e.caxis.value))
                key(*press);
        }
        break;
    default:
        break;
    }
}

// Only a size the player chose by hand is reported: not a maximised window, and not one of the
// whole display's size (fullscreen coming or going reports that size late, at times after the
// switch back).
void WindowRunner::reportResize()
{
    SDL_Window* window = canvas_.window();
    if (window == nullptr || fullscreen_ ||
        (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &desktop) == 0 &&
        w == desktop.w && h == desktop.h)
        return;
    resizeHook_(w, h);
}

void WindowRunner::setFullscreen(bool on)
{
    SDL_Window* window = canvas_.window();
    if (window == nullptr)
        return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return;
    fullscreen_ = on;
    exposed_ = true;
    if (fullscreenHook_)
        fullscreenHook_(on);
}

void WindowRunner::drawFrame(bool force)
{
    Stage& stage = Stage::get();
    list_.clear();
    stage.buildDrawList(list_);
    renderer_.setSpace(stage.screenSize());
    const bool full = force || exposed_ || !firstFrameShown_;
    exposed_ = false;
    if (canvas_.keepsPixels()) {
        // Only what changed is drawn and sent to the screen: a still screen costs nothing,
        // a ticking bar costs its own few pixels.
        if (full)
            renderer_.render(list_);
        const auto& damage = full ? std::vector<PixelBox>() : renderer_.renderChanges(list_);
        if (full) {
            canvas_.present();
        } else if (!damage.empty()) {
            rects_.clear();
            for (const PixelBox& b : damage)
                rects_.push_back({b.x, b.y, b.w, b.h});
            canvas_.presentRects(rects_);
        }
    } else {
        // A still screen is left as it is: no drawing, no presenting, almost no CPU.
        if (!full && renderer_.unchanged(list_))
            return;
        renderer_.render(list_);
        canvas_.present();
    }
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        if (firstFrame_)
            firstFrame_();
    }
}

int WindowRunner::quietFramesAhead(double interval) const
{
    // Frame j after the last one brings the game j intervals on; it changes nothing while
    // that is still short of the quiet time.
    const double quiet = Stage::get().quietFor();
    int frames = 0;
    while (frames < kMostQuietFrames && (frames + 1) * interval < quiet)
        ++frames;
    return frames;
}

void WindowRunner::tickFrames(int frames, double now, double interval)
{
    Stage& stage = Stage::get();
    // Each frame gets the step it would have had on time: the game cannot tell frames run late
    // and together from frames run one by one.
    const double step = fixedStep_ ? interval : stage.loop().nextStep(now) / frames;
    for (int i = 0; i < frames; ++i)
        stage.tick(std::min(step, kLongestStepSeconds));
}

// Frames that change nothing are not woken for: they run, late and together, right before
// the frame that does change something, or before an event that comes first. Asleep, the
// program waits for events with a timeout up to that frame and does not poll.
void WindowRunner::run(Application& app)
{
    Stage& stage = Stage::get();
    double nextFrame = seconds(); // when the next frame is due
    int quietFrames = 0;          // frames from nextFrame on that were found to change nothing
    bool pumped = false;          // the last wait has already read the window system's events
    FrameReport report;
    SDL_Event e;
    auto interval = [&stage] {
        return stage.loop().interval() > 0 ? stage.loop().interval() : 1.0 / 60.0;
    };
    // An event must find the game as far on as it would have been: the quiet frames that fell
    // due before it run first. What the event starts is not known, so none is skipped after.
    auto takeEvent = [&](const SDL_Event& event) {
        const double now = seconds();
        int due = 0;
        while (due < quietFrames && now >= nextFrame + due * interval() - 0.0005)
            ++due;
        if (due > 0) {
            tickFrames(due, now, interval());
            nextFrame += due * interval();
        }
        quietFrames = 0;
        handle(event, app);
    };
    while (!quit_) {
        if (!pumped)
            SDL_PumpEvents();
        pumped = false;
        while (!quit_ && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            takeEvent(e);
        if (quit_)
            break;

        FrameLoop& loop = stage.loop();
        if (!loop.running()) {
            // In the background: nothing runs until the window comes back.
            if (exposed_)
                drawFrame(true);
            if (SDL_WaitEvent(&e))
                handle(e, app);
            pumped = true;
            nextFrame = seconds();
            quietFrames = 0;
            continue;
        }

        const double now = seconds();
        if (now >= nextFrame + quietFrames * interval() - 0.0005) {
            const int frames = quietFrames + 1;
            report.begin();
            tickFrames(frames, now, interval());
            drawFrame(false);
            report.end(renderer_.stats().redrawn);
            nextFrame += frames * interval();
            // Behind by more than a frame: start counting again rather than rushing.
            if (nextFrame < now)
                nextFrame = now + interval();
            quietFrames = quietFramesAhead(interval());
        }
        const double wait = nextFrame + quietFrames * interval() - seconds();
        if (wait > 0.001) {
            pumped = true;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(wait * 1000.0)))
                takeEvent(e);
        }
    }
}

} // namespace platform::sdl
