#pragma once

#include "app/run/script.h"

#include "platform/core/geometry.h"
#include "platform/core/node.h"

#include <functional>
#include <vector>

namespace platform {
class Application;
}

namespace shoal {

// Feeds a script's events to the running game, frame by frame of the script's clock. The
// desktop's headless run and the page's replay both play through it, so the same script meets
// the same game on both: whoever drives the frames ticks the stage once after each feed.
class ScriptPlayer {
public:
    // Writes the state for a `dump` line; false stops the run.
    using DumpWriter = std::function<bool(const ScriptEvent&)>;

    ScriptPlayer(platform::Application& app, const Script& script, DumpWriter dump);

    // Feeds frame `frame`, at `now` seconds of the script's clock: the second halves of the
    // frame before's taps and drags, then the events due by now in file order. False when the
    // run ends here (a quit, or a dump that could not be written).
    bool feedFrame(double now);
    // Every event fed and nothing left for the next frame.
    bool finished() const { return next_ >= script_.events.size() && followUps_.empty(); }
    bool failed() const { return failed_; }

private:
    struct TouchStep {
        platform::TouchPhase phase;
        float x, y;
    };
    bool run(const ScriptEvent& ev);
    void touch(const TouchStep& t);
    void tap(float x, float y);
    void drag(float x1, float y1, float x2, float y2);
    platform::Vec2 cellCentre(int row, int col) const;
    platform::Vec2 cellStep(SwapDirection d) const;

    platform::Application& app_;
    const Script& script_;
    DumpWriter dump_;
    std::size_t next_ = 0;
    std::vector<TouchStep> followUps_;
    bool failed_ = false;
};

} // namespace shoal
