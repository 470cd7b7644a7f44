#pragma once

#include "platform/core/audio.h"
#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"
#include "platform/core/label.h"
#include "platform/core/node.h"
#include "platform/core/texture_cache.h"

#include <memory>
#include <vector>

namespace platform {

// The game's side of the lifecycle. A backend calls these; the game derives from it.
class Button;

class Application {
public:
    virtual ~Application() = default;
    // The drawing surface exists: set the frame interval and run the first scene.
    virtual void launched() = 0;
    virtual void toBackground() = 0;
    virtual void toForeground() = 0;
    // A desktop window lost the player (focus gone, minimised) or got them back. By default the
    // same as going to the background and back; a game may also pause itself.
    virtual void focusLost() { toBackground(); }
    virtual void focusGained() { toForeground(); }
};

// Turns wall-clock readings into frame steps. After start() the next step is one interval,
// never the time spent stopped.
class FrameLoop {
public:
    void setInterval(double seconds) { interval_ = seconds; }
    double interval() const { return interval_; }
    void stop() { running_ = false; }
    void start();
    bool running() const { return running_; }
    // The step for a frame drawn at wall time `now` (seconds).
    double nextStep(double now);

private:
    double interval_ = 1.0 / 60.0;
    double last_ = 0;
    bool running_ = true;
    bool fresh_ = true;
};

// Runs the scene on screen: ticks its hooks and actions, routes touches, builds the draw list.
// One per thread, reached through Stage::get(): a game runs on one thread, and games played
// side by side each have their own stage.
class Stage {
public:
    static Stage& get();

    // --- scenes ---------------------------------------------------------------------------
    void runScene(std::unique_ptr<Scene> scene);
    // Replaces the running scene at once. Safe from inside any hook, handler or action of the
    // old scene: the old scene is destroyed after this call returns and before anything of the
    // next frame runs, and none of its hooks or actions runs again.
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* runningScene() const;

    // --- frame loop -------------------------------------------------------------------------
    FrameLoop& loop() { return loop_; }
    void setFrameInterval(double seconds) { loop_.setInterval(seconds); }
    double frameInterval() const { return loop_.interval(); }
    // One frame: per-frame hooks, then actions, then particles, then destruction of what was
    // removed. Does nothing while the loop is stopped.
    void tick(double dt);
    double time() const { return time_; } // seconds of ticks so far
    // The step of the frame being ticked (or of the last one), as the actions get it: hooks get
    // it rounded to a float, so code that keeps time with the actions reads it here.
    double frameStep() const { return step_; }
    // Seconds of game time ahead in which ticks change nothing anyone could see or tell: no
    // busy hook, no particle, no action that does something. Ticks adding up to less than this
    // may be run late and together (a still screen need not wake up). 0 when the next tick
    // may change something.
    double quietFor() const;
    long frame() const { return frame_; }

    // --- input ------------------------------------------------------------------------------
    // A batch of touches in screen points. Buttons take theirs first; the rest go to the
    // touch hooks of the running scene's layers.
    void dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches);
    // A key press goes to the key handlers of the running scene's layers, the topmost first,
    // until one uses it; a key none uses may move or press the focus ring over the buttons.
    // True when something used it.
    bool dispatchKey(const KeyPress& press);
    // The window lost (false) or got back (true) the player's attention: every layer with a
    // focus handler hears it.
    void dispatchFocus(bool gained);
    // From a key until the next touch: the keyboard's marks (the focus ring, a screen's own
    // cursor) are shown only while the keyboard is in use.
    bool keyboardInUse() const;
    // The button the focus ring is on, or null.
    Button* focusedButton() const;
    // The ring lets go (a screen's own cursor took the keys back).
    void clearFocus();
    // Where the ring starts when a screen or panel comes up (its main or safe choice): Enter
    // presses it at once, the first Tab or arrow shows it. A screen may call this while it is
    // built, before replaceScene.
    void setFocus(Button* button);

    // --- output -----------------------------------------------------------------------------
    void buildDrawList(DrawList& out) const;

    // --- services -----------------------------------------------------------------------------
    void setScreenSize(Size s) { screen_ = s; }
    // The visible size of the drawing surface, in points.
    Size screenSize() const { return screen_; }
    TextureCache& textures() { return textures_; }
    Audio& audio() { return audio_; }
    TextMeasurer& textMeasurer() { return *measurer_; }
    void setTextMeasurer(std::unique_ptr<TextMeasurer> m) { measurer_ = std::move(m); }

    // Drops the scene, the caches and the logs, and puts the clock back to 0 (for tests).
    void reset();

    struct Internal;

private:
    Stage();
    ~Stage();

    FrameLoop loop_;
    Size screen_{640, 1136};
    TextureCache textures_;
    Audio audio_;
    std::unique_ptr<TextMeasurer> measurer_;
    double time_ = 0;
    double step_ = 0;
    long frame_ = 0;
    std::unique_ptr<Internal> internal_;
};

} // namespace platform
