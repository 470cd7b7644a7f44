#pragma once

#include "platform/core/geometry.h"
#include "platform/core/texture.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Node;

// A timed change run on a node. Time is consumed exactly: when a step of a sequence ends
// inside a frame, the next step starts with the rest of that frame's time. A step counts as
// finished once its elapsed time is within a microsecond of its duration, so steps whose
// lengths add up to a whole number of frames end on that frame despite float rounding.
class Action {
public:
    virtual ~Action() = default;

    // Called by the stage: bind to the node on the first tick.
    virtual void start(Node* target);
    // Advances by dt seconds. Returns the time left over once the action has finished
    // (0 or more), or a negative number while it is still running.
    virtual double step(double dt) = 0;
    // Called when the action is stopped before it finished.
    virtual void stop() {}
    virtual bool isForever() const { return false; }
    // Seconds for one run; 0 for instant actions, < 0 for endless ones.
    virtual double duration() const = 0;
    // Seconds ahead during which stepping this started action changes nothing: no property
    // of its node, no code run. Steps adding up to less than this are invisible. 0 when the
    // action cannot tell (a move changes its node on every step).
    virtual double quietFor() const { return 0; }
    // False when stepping it only changes its node's own properties (no code of the game's
    // runs): on a hidden node such an action changes nothing on screen.
    virtual bool runsCode() const { return true; }

    Node* target() const { return target_; }

protected:
    // Stopped, or its node left the tree: a composite must not go on to its next step.
    bool halted() const;

    Node* target_ = nullptr;
    bool stopped_ = false;
};

// Straight move at constant speed from where the node stands when the move begins.
std::unique_ptr<Action> moveTo(float seconds, Vec2 to);
std::unique_ptr<Action> scaleTo(float seconds, float scale);
std::unique_ptr<Action> scaleTo(float seconds, float scaleX, float scaleY);
std::unique_ptr<Action> delay(float seconds);
// Calls the function once. The function may stop the node's actions, remove the node or
// replace the running scene.
std::unique_ptr<Action> call(std::function<void()> fn);
std::unique_ptr<Action> sequence(std::vector<std::unique_ptr<Action>> steps);
template <class... A> std::unique_ptr<Action> sequence(std::unique_ptr<A>... steps)
{
    std::vector<std::unique_ptr<Action>> list;
    (list.push_back(std::move(steps)), ...);
    return sequence(std::move(list));
}
std::unique_ptr<Action> repeatForever(std::unique_ptr<Action> action);
// A frame animation for sprites: each frame shown for `secondsPerFrame`, one pass per run.
// With `restoreOriginal`, the sprite shows the picture it had before the animation began
// again when the animation is stopped (also when a repeat around it is stopped) and when a
// single pass ends.
std::unique_ptr<Action> animate(std::vector<SpriteFrame> frames, float secondsPerFrame,
                                bool restoreOriginal);

} // namespace platform
