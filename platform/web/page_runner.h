#pragma once

#include "platform/core/geometry.h"
#include "platform/core/node.h"
#include "platform/core/stage.h"
#include "platform/web/gl_renderer.h"
#include "platform/web/key_map.h"

#include <array>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::web {

// Told of every touch, key and change of the focus the page hands the game, at the game time it
// reaches the game: what a recording writes.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void touch(double time, TouchPhase phase, Vec2 location) = 0;
    virtual void key(double time, const KeyPress& press) = 0;
    virtual void focus(double time, bool gained) = 0;
};

// Runs the stage in a browser page: the canvas's events in, frames out on the page's
// animation frames.
//
// The game advances in whole frame intervals from an accumulator of wall-clock time, so a
// frame of the game is the same 1/24 s whatever the display's rate, and a run replays frame
// for frame. The canvas keeps the game's aspect inside the window (letterboxed) and its
// drawing buffer has the screen's device pixels. The left mouse button and fingers become
// touches in the game's space, keys and gamepad buttons the game's keys; a hidden tab or a window
// that lost the focus takes the game's focus away (a level pauses under its menu, the clock
// stops, as on the desktop) and showing it again, or the focus back, gives it back.
class PageRunner {
public:
    PageRunner(GlRenderer& renderer, std::string canvasSelector);
    ~PageRunner();
    PageRunner(const PageRunner&) = delete;
    PageRunner& operator=(const PageRunner&) = delete;

    // Called once after the first frame is drawn.
    void setFirstFrameHook(std::function<void()> hook) { firstFrame_ = std::move(hook); }
    // Called after every frame the game advanced in.
    void setAfterFrameHook(std::function<void()> hook) { afterFrame_ = std::move(hook); }

    // While set, called before every frame of the game with the frame's number since it was
    // set, until it returns false: a replay feeds its events there. The page's own touches, keys
    // and losses of the focus then stay out of the game, which would play another game than the one
    // replayed, and the frames run on while the game is in the background, as the script's clock
    // does.
    void setBeforeTickHook(std::function<bool(long)> hook)
    {
        beforeTick_ = std::move(hook);
        ticksSinceHook_ = 0;
    }
    void setObserver(InputObserver* observer) { observer_ = observer; }
    // The game to run, for a page that starts another one (a replay).
    void setApplication(Application& app) { app_ = &app; }

    // The most device pixels drawn to a CSS pixel (the screen's own density when lower).
    void setDensityCap(double cap) { densityCap_ = cap; }

    // Installs the event handlers and starts the frame loop; returns at once.
    void start(Application& app);

    // Page coordinates (CSS pixels from the window's top-left) to the game's space.
    Vec2 toGame(double clientX, double clientY) const;
    // The game's space to page coordinates, for tests that click on a piece.
    void toPage(Vec2 p, double& clientX, double& clientY) const;

    // Main-thread milliseconds of the most recent frames the game advanced in, oldest first.
    const std::vector<double>& frameCosts() const { return costs_; }
    long framesDrawn() const { return framesDrawn_; }

    // Event entry points (the handlers are plain functions that forward here).
    void frame(double nowMs);
    void fit();
    void mouse(int type, double clientX, double clientY, int button);
    void touches(int type, int count, const long* ids, const double* xs, const double* ys);
    void visibility(bool hidden);
    void windowFocus(bool focused);
    // True when the game used the key (the browser then does nothing more with it).
    bool key(const char* name, bool shift, bool ctrl, bool alt, bool repeat);

private:
    struct Pad {
        std::array<bool, 17> held{};
        StickToArrows stick; // the browser's axes lean -1 to 1 already
    };
    void touch(TouchPhase phase, int id, Vec2 location);
    void press(const KeyPress& press);
    void pollGamepads();
    void cancelTouches();
    // Tells the game when the page as a whole gains or loses the focus (hidden or blurred).
    void focusChanged();
    void draw();
    void showSea();

    GlRenderer& renderer_;
    std::string canvas_;
    Application* app_ = nullptr;
    std::function<void()> firstFrame_;
    std::function<void()> afterFrame_;
    std::function<bool(long)> beforeTick_;
    InputObserver* observer_ = nullptr;
    long ticksSinceHook_ = 0;
    DrawList list_;
    std::string seaShown_; // the picture the page around the canvas shows, or empty
    // The canvas's box on the page, in CSS pixels.
    double left_ = 0, top_ = 0, cssWidth_ = 1, cssHeight_ = 1;
    double densityCap_ = 2;
    double last_ = -1;
    double accumulated_ = 0;
    bool needsDraw_ = true;
    bool mouseDown_ = false;
    bool hidden_ = false;
    bool blurred_ = false;
    bool focusLost_ = false;
    long framesDrawn_ = 0;
    std::vector<double> costs_;
    // Browser touch identifiers to small touch ids; the mouse is touch 0.
    std::map<long, int> fingers_;
    std::map<long, Vec2> fingerAt_;
    std::vector<Pad> pads_;
};

} // namespace platform::web
