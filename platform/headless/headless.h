#pragma once

#include "platform/core/audio.h"
#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"
#include "platform/core/stage.h"

#include <string>
#include <vector>

namespace platform {

// Drives the stage without a window, pixels or sound, on a virtual clock. Same inputs, same
// results, every run.
class HeadlessRunner {
public:
    // Resets the stage, sets the screen size and the frame step (1/24 s unless told otherwise),
    // uses the header-only image loader, the approximate text measurer and a silent audio
    // device, and stops simulating particles unless `particles` is true.
    explicit HeadlessRunner(Size screen = {640, 1136}, bool particles = false);
    ~HeadlessRunner();

    // Calls app.launched() (which runs the first scene).
    void launch(Application& app);
    void setStep(double seconds) { step_ = seconds; }
    double step() const { return step_; }

    void stepFrames(int n);
    // As many frames as it takes for `seconds` to pass (at least one when seconds > 0).
    void stepSeconds(double seconds);

    // One touch, id 0, at a screen point (x right, y up, origin bottom-left).
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    void tap(float x, float y); // down, one frame, up

    void background(Application& app);
    void foreground(Application& app);
    void focusLost(Application& app);
    void focusGained(Application& app);
    // One key press, as a window would hand it to the stage.
    bool key(const KeyPress& press);
    // By name ("up", "shift+left"); false, and nothing pressed, for a name that is no key.
    bool key(const std::string& name);

    DrawList drawList() const;
    // Picture names (or texts) of everything drawn, in drawing order.
    std::vector<std::string> drawnNames() const;
    const std::vector<AudioEvent>& audioLog() const;
    Stage& stage() const { return Stage::get(); }

private:
    double step_ = 1.0 / 24.0;
};

} // namespace platform
