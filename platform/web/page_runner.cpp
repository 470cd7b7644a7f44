#include "platform/web/page_runner.h"

#include "platform/web/gl_texture.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace platform::web {

namespace {

// A stall longer than this (a busy machine, a debugger) is not handed to the game as one
// huge stretch of frames: it would rush through them.
constexpr double kLongestStepSeconds = 0.25;
// Frames of the game one animation frame may catch up at most.
constexpr int kMostTicksPerFrame = 4;
constexpr std::size_t kCostsKept = 240;

PageRunner* g_runner = nullptr;

EM_BOOL onAnimationFrame(double nowMs, void*)
{
    if (g_runner)
        g_runner->frame(nowMs);
    return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*)
{
    if (g_runner)
        g_runner->fit();
    return EM_FALSE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*)
{
    if (g_runner)
        g_runner->mouse(type, e->clientX, e->clientY, e->button);
    return EM_FALSE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*)
{
    if (!g_runner)
        return EM_FALSE;
    long ids[32];
    double xs[32], ys[32];
    int n = 0;
    for (int i = 0; i < e->numTouches && n < 32; ++i) {
        if (!e->touches[i].isChanged)
            continue;
        ids[n] = e->touches[i].identifier;
        xs[n] = e->touches[i].clientX;
        ys[n] = e->touches[i].clientY;
        ++n;
    }
    g_runner->touches(type, n, ids, xs, ys);
    // Taken: no scrolling, no zooming and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*)
{
    if (!g_runner)
        return EM_FALSE;
    return g_runner->key(e->key, e->shiftKey, e->ctrlKey, e->altKey, e->repeat) ? EM_TRUE
                                                                                : EM_FALSE;
}

EM_BOOL onWindowFocus(int type, const EmscriptenFocusEvent*, void*)
{
    if (g_runner)
        g_runner->windowFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    if (g_runner)
        g_runner->visibility(e->hidden);
    return EM_FALSE;
}

} // namespace

PageRunner::PageRunner(GlRenderer& renderer, std::string canvasSelector)
    : renderer_(renderer), canvas_(std::move(canvasSelector))
{
}

PageRunner::~PageRunner()
{
    if (g_runner == this)
        g_runner = nullptr;
}

void PageRunner::start(Application& app)
{
    app_ = &app;
    g_runner = this;
    const char* c = canvas_.c_str();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_mousedown_callback(c, nullptr, EM_FALSE, onMouse);
    // Moves and the release are followed on the whole window: a drag that leaves the canvas
    // still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouse);
    emscripten_set_touchstart_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_FALSE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onWindowFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onWindowFocus);
    fit();
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}

void PageRunner::fit()
{
    const Size space = Stage::get().screenSize();
    const double windowWidth = EM_ASM_DOUBLE({ return window.innerWidth; });
    const double windowHeight = EM_ASM_DOUBLE({ return window.innerHeight; });
    const double k =
        std::max(0.01, std::min(windowWidth / space.width, windowHeight / space.height));
    cssWidth_ = std::max(1.0, std::floor(space.width * k));
    cssHeight_ = std::max(1.0, std::floor(space.height * k));
    left_ = std::floor((windowWidth - cssWidth_) / 2);
    top_ = std::floor((windowHeight - cssHeight_) / 2);
    const double ratio = std::max(1.0, std::min(densityCap_, emscripten_get_device_pixel_ratio()));
    const int pixelWidth = static_cast<int>(std::lround(cssWidth_ * ratio));
    const int pixelHeight = static_cast<int>(std::lround(cssHeight_ * ratio));
    emscripten_set_element_css_size(canvas_.c_str(), cssWidth_, cssHeight_);
    emscripten_set_canvas_element_size(canvas_.c_str(), pixelWidth, pixelHeight);
    EM_ASM(
        {
            var c = document.querySelector(UTF8ToString($0));
            c.style.left = $1 + 'px';
            c.style.top = $2 + 'px';
        },
        canvas_.c_str(), left_, top_);
    renderer_.setPixelSize(pixelWidth, pixelHeight);
    needsDraw_ = true;
}

Vec2 PageRunner::toGame(double clientX, double clientY) const
{
    const Size space = Stage::get().screenSize();
    return {static_cast<float>((clientX - left_) * space.width / cssWidth_),
            static_cast<float>(space.height - (clientY - top_) * space.height / cssHeight_)};
}

void PageRunner::toPage(Vec2 p, double& clientX, double& clientY) const
{
    const Size space = Stage::get().screenSize();
    clientX = left_ + p.x * cssWidth_ / space.width;
    clientY = top_ + (space.height - p.y) * cssHeight_ / space.height;
}

void PageRunner::touch(TouchPhase phase, int id, Vec2 location)
{
    if (observer_)
        observer_->touch(Stage::get().time(), phase, location);
    Stage::get().dispatchTouches(phase, {Touch{id, location}});
}

void PageRunner::mouse(int type, double clientX, double clientY, int button)
{
    if (hidden_ || beforeTick_)
        return;
    const Vec2 at = toGame(clientX, clientY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (button == 0 && !mouseDown_) {
            mouseDown_ = true;
            touch(TouchPhase::Began, 0, at);
        }
        break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (mouseDown_)
            touch(TouchPhase::Moved, 0, at);
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (button == 0 && mouseDown_) {
            mouseDown_ = false;
            touch(TouchPhase::Ended, 0, at);
        }
        break;
    default:
        break;
    }
}

void PageRunner::touches(int type, int count, const long* ids, const double* xs, const double* ys)
{
    if (hidden_ || beforeTick_)
        return;
    for (int i = 0; i < count; ++i) {
        const Vec2 at = toGame(xs[i], ys[i]);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: {
            if (fingers_.count(ids[i]))
                break;
            int id = 1;
            for (const auto& [finger, used] : fingers_)
                id = std::max(id, used + 1);
            fingers_[ids[i]] = id;
            fingerAt_[ids[i]] = at;
            touch(TouchPhase::Began, id, at);
            break;
        }
        case EMSCRIPTEN_EVENT_TOUCHMOVE: {
            auto it = fingers_.find(ids[i]);
            if (it != fingers_.end()) {
                fingerAt_[ids[i]] = at;
                touch(TouchPhase::Moved, it->second, at);
            }
            break;
        }
        case EMSCRIPTEN_EVENT_TOUCHEND:
        case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
            auto it = fingers_.find(ids[i]);
            if (it != fingers_.end()) {
                const int id = it->second;
                fingers_.erase(it);
                fingerAt_.erase(ids[i]);
                touch(type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended : TouchPhase::Cancelled,
                      id, at);
            }
            break;
        }
        default:
            break;
        }
    }
}

// A finger or button held while the page goes away will never be released to us.
void PageRunner::cancelTouches()
{
    if (mouseDown_) {
        mouseDown_ = false;
        touch(TouchPhase::Cancelled, 0, {});
    }
    for (const auto& [finger, id] : fingers_)
        touch(TouchPhase::Cancelled, id, fingerAt_[finger]);
    fingers_.clear();
    fingerAt_.clear();
}

void PageRunner::visibility(bool hidden)
{
    if (hidden == hidden_ || !app_)
        return;
    hidden_ = hidden;
    if (hidden)
        cancelTouches();
    focusChanged();
}

void PageRunner::windowFocus(bool focused)
{
    if (focused == !blurred_ || !app_)
        return;
    blurred_ = !focused;
    focusChanged();
}

// A browser blurs a window it hides, and the two come back in either order: the game hears of
// one loss and one return.
void PageRunner::focusChanged()
{
    const bool lost = hidden_ || blurred_;
    if (lost == focusLost_ || beforeTick_)
        return;
    focusLost_ = lost;
    if (observer_)
        observer_->focus(Stage::get().time(), !lost);
    if (lost) {
        app_->focusLost();
    } else {
        app_->focusGained();
        // The time without the focus is not the game's: counting starts again.
        last_ = -1;
    }
    // The pause menu shows at once (a blurred window is still on screen).
    needsDraw_ = true;
}

bool PageRunner::key(const char* name, bool shift, bool ctrl, bool alt, bool repeat)
{
    if (hidden_ || beforeTick_)
        return false;
    const auto press = keyFromBrowser(name, shift, ctrl, alt);
    // The browser's own shortcuts (reload, new tab, full screen) stay the browser's.
    if (!press || (ctrl && press->key != Key::Tab) || alt)
        return false;
    // A held key repeats only where repeating means something: moving.
    int dx = 0, dy = 0;
    if (repeat && !keyDirection(press->key, dx, dy))
        return true;
    if (observer_)
        observer_->key(Stage::get().time(), *press);
    const bool used = Stage::get().dispatchKey(*press);
    // The ring and the cursor show at once, not at the next tick.
    needsDraw_ = true;
    // Tab would move the page's focus off the canvas.
    return used || press->key == Key::Tab;
}

void PageRunner::press(const KeyPress& p)
{
    if (observer_)
        observer_->key(Stage::get().time(), p);
    Stage::get().dispatchKey(p);
    needsDraw_ = true;
}

// Browsers tell nothing about a gamepad's buttons but what a look at them now shows: they are
// looked at once a frame, and a button that went down since is a key press.
void PageRunner::pollGamepads()
{
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const int count = std::min(emscripten_get_num_gamepads(), 4);
    if (count <= 0)
        return;
    if (pads_.size() < static_cast<std::size_t>(count))
        pads_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent state;
        if (emscripten_get_gamepad_status(i, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
            !state.connected)
            continue;
        Pad& pad = pads_[static_cast<std::size_t>(i)];
        const int buttons = std::min<int>(state.numButtons, static_cast<int>(pad.held.size()));
        for (int b = 0; b < buttons; ++b) {
            const bool down = state.digitalButton[b] != 0;
            if (down && !pad.held[static_cast<std::size_t>(b)])
                if (const auto k = keyFromPadButton(b))
                    press(*k);
            pad.held[static_cast<std::size_t>(b)] = down;
        }
        for (int axis = 0; axis < std::min(state.numAxes, 2); ++axis)
            if (const auto k = pad.stick.axis(axis == 0, state.axis[axis]))
                press(*k);
    }
}

void PageRunner::draw()
{
    Stage& stage = Stage::get();
    list_.clear();
    stage.buildDrawList(list_);
    renderer_.setSpace(stage.screenSize());
    if (!needsDraw_ && renderer_.unchanged(list_))
        return;
    renderer_.render(list_);
    ++framesDrawn_;
    needsDraw_ = false;
    showSea();
}

// The page around the canvas shows the screen's background picture, covering the window and
// dimmed, so the bars read as more of the sea rather than as a hole. The browser keeps and
// draws it; the page is told only when the screen's background changes.
void PageRunner::showSea()
{
    std::string file;
    if (!list_.items().empty()) {
        const Texture* t = list_.items().front().texture;
        if (t && !t->placeholder && t->native)
            file = static_cast<const GlTexture*>(t->native.get())->path;
    }
    if (file == seaShown_)
        return;
    seaShown_ = file;
    // A picture the page cannot read leaves the plain colour.
    // clang-format off
    EM_ASM({
        var path = UTF8ToString($0);
        var style = document.body.style;
        if (Module.seaUrl) {
            URL.revokeObjectURL(Module.seaUrl);
            Module.seaUrl = null;
        }
        style.backgroundImage = "";
        if (!path)
            return;
        try {
            var type = path.toLowerCase().endsWith('.png') ? 'image/png' : 'image/jpeg';
            Module.seaUrl = URL.createObjectURL(new Blob([FS.readFile(path)], ({type: type})));
            style.backgroundImage = 'linear-gradient(rgba(0, 0, 0, 0.45), rgba(0, 0, 0, 0.45)), url(' + Module.seaUrl + ')';
            style.backgroundSize = 'cover';
            style.backgroundPosition = 'center';
        } catch (e) {
        }
    }, file.c_str());
    // clang-format on
}

void PageRunner::frame(double nowMs)
{
    const double started = emscripten_get_now();
    Stage& stage = Stage::get();
    FrameLoop& loop = stage.loop();
    const double interval = loop.interval() > 0 ? loop.interval() : 1.0 / 24.0;
    const double now = nowMs / 1000.0;
    if (last_ < 0) {
        // The first frame, or the first after a pause: one whole frame of the game, at once.
        last_ = now;
        accumulated_ = interval;
    }
    accumulated_ += std::min(now - last_, kLongestStepSeconds);
    last_ = now;

    if (!hidden_ && !beforeTick_)
        pollGamepads();
    int ticks = 0;
    if ((loop.running() || beforeTick_) && !hidden_) {
        // Half a millisecond of slack: a display at 48 or 72 Hz would otherwise miss the
        // frame it is due in by a rounding error.
        while (accumulated_ >= interval - 0.0005 && ticks < kMostTicksPerFrame) {
            if (beforeTick_ && !beforeTick_(ticksSinceHook_++))
                beforeTick_ = nullptr;
            stage.tick(interval);
            accumulated_ -= interval;
            ++ticks;
        }
        // Still behind: start counting again rather than rushing.
        if (accumulated_ >= interval)
            accumulated_ = 0;
    } else {
        accumulated_ = 0;
    }
    if (ticks == 0 && !needsDraw_)
        return;
    const bool first = framesDrawn_ == 0;
    draw();
    if (first && firstFrame_)
        firstFrame_();
    if (ticks > 0 && afterFrame_)
        afterFrame_();
    costs_.push_back(emscripten_get_now() - started);
    if (costs_.size() > kCostsKept)
        costs_.erase(costs_.begin(),
                     costs_.begin() + static_cast<long>(costs_.size() - kCostsKept));
}

} // namespace platform::web
