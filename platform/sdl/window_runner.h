#pragma once

#include "platform/core/geometry.h"
#include "platform/core/node.h"
#include "platform/core/stage.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/draw_list_renderer.h"
#include "platform/sdl/key_map.h"

#include <SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;

namespace platform::sdl {

// Told about every input event at the stage time it reaches the game (for recording a game).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void touch(double time, TouchPhase phase, Vec2 location) = 0;
    virtual void key(double time, const KeyPress& press) = 0;
    // The window lost the player (focus gone, minimised) or got them back.
    virtual void focus(double time, bool gained) = 0;
};

// Runs the stage in a window: events in, frames out, asleep in between.
//
// The left mouse button and fingers become touches in the game's space; keys and a game
// controller's buttons become the game's keys; minimising the window or losing its focus tells
// the game it lost the player, and getting it back that they are back; closing the window or
// Ctrl+Q ends the run; F11 and Alt+Enter switch desktop fullscreen.
class WindowRunner {
public:
    WindowRunner(Canvas& canvas, DrawListRenderer& renderer);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    void setObserver(InputObserver* observer) { observer_ = observer; }
    // Every frame advances the game by exactly one frame interval, whatever the wall clock
    // did, so that a recorded game replays frame for frame.
    void setFixedStep(bool fixed) { fixedStep_ = fixed; }
    // Called after the first frame is on screen (start-up measurements).
    void setFirstFrameHook(std::function<void()> hook) { firstFrame_ = std::move(hook); }
    // Told whenever the window goes to fullscreen or back (to keep the choice).
    void setFullscreenHook(std::function<void(bool)> hook) { fullscreenHook_ = std::move(hook); }
    // Told the window's new size in points after the player resized it (not in fullscreen).
    void setResizeHook(std::function<void(int, int)> hook) { resizeHook_ = std::move(hook); }
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    // Until the window is closed (or quit() is called).
    void run(Application& app);
    void quit() { quit_ = true; }
    bool quitting() const { return quit_; }

    // One event, as run() handles it. Public so that tests can feed events.
    void handle(const SDL_Event& event, Application& app);
    // Window coordinates (points, y down) to the game's space.
    Vec2 toGame(int x, int y) const;
    Vec2 toGame(float normalisedX, float normalisedY) const;
    bool inBackground() const { return background_; }

private:
    void handleWindow(std::uint8_t event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handlePad(const SDL_Event& event);
    void key(const KeyPress& press);
    // Quit and fullscreen, which are the window's; true when `press` was one of them.
    bool windowKey(const KeyPress& press);
    void reportResize();
    void touch(TouchPhase phase, int id, Vec2 location);
    void updateLifecycle(Application& app);
    void drawFrame(bool force);
    // Frames ahead, after the next one is due, that would change nothing on screen.
    int quietFramesAhead(double interval) const;
    void tickFrames(int frames, double now, double interval);

    Canvas& canvas_;
    DrawListRenderer& renderer_;
    InputObserver* observer_ = nullptr;
    std::function<void()> firstFrame_;
    std::function<void(bool)> fullscreenHook_;
    std::function<void(int, int)> resizeHook_;
    DrawList list_;
    std::vector<std::array<int, 4>> rects_;
    bool fixedStep_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool background_ = false;
    bool exposed_ = true;
    bool firstFrameShown_ = false;
    bool fullscreen_ = false;
    StickToArrows stick_;
    // Open game controllers by joystick instance id; closed when unplugged.
    std::map<int, SDL_GameController*> pads_;
    // SDL finger ids to small touch ids; the mouse is touch 0.
    std::map<long long, int> fingers_;
};

} // namespace platform::sdl
