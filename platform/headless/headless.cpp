/*
 * Drives an application without a window or sound, by feeding the shared Stage ticks, touches and
 * keys and reading back what it would draw and play. Time moves only when frames are stepped. All
 * runners act on the one Stage, and both the constructor and the destructor reset it, so only one
 * runner should exist at a time.
 */
#include "platform/headless/headless.h"

#include "platform/core/label.h"
#include "platform/core/particles.h"
#include "platform/core/texture_cache.h"

#include <cmath>
#include <memory>

namespace platform {

namespace {

// A whole number of frames within this of `seconds` counts as exactly that many.
constexpr double kFrameTolerance = 1e-6;

} // namespace

HeadlessRunner::HeadlessRunner(Size screen, bool particles)
{
    Stage& stage = Stage::get();
    // The reset comes first, so that the size, loader, measurer and audio device below are set on
    // a stage that has already been cleared.
    stage.reset();
    stage.setScreenSize(screen);
    stage.textures().setLoader(std::make_unique<HeaderOnlyImageLoader>());
    stage.setTextMeasurer(std::make_unique<ApproximateTextMeasurer>());
    stage.audio().setDevice(std::make_unique<SilentAudioDevice>());
    ParticleEmitter::setSimulationEnabled(particles);
}

HeadlessRunner::~HeadlessRunner()
{
    // Whatever the run built dies with the runner, so one test never sees another's scene.
    Stage::get().reset();
}

void HeadlessRunner::launch(Application& app)
{
    app.launched();
}

void HeadlessRunner::stepFrames(int n)
{
    Stage& stage = Stage::get();
    for (int i = 0; i < n; ++i) {
        stage.tick(step_);
    }
}

void HeadlessRunner::stepSeconds(double seconds)
{
    if (seconds <= 0 || step_ <= 0) {
        return;
    }
    // Rounds up to whole frames, less a tolerance for division error: a quotient of 3.0000001
    // gives 3 frames and not 4, while 3.2 gives 4.
    int frames = static_cast<int>(std::ceil(seconds / step_ - kFrameTolerance));
    // A positive time too short to count still steps one frame.
    stepFrames(frames < 1 ? 1 : frames);
}

void HeadlessRunner::touchDown(float x, float y)
{
    // Down, move and up all pass the same 0, so together they describe one finger.
    Stage::get().dispatchTouches(TouchPhase::Began, {Touch{0, {x, y}}});
}

void HeadlessRunner::touchMove(float x, float y)
{
    Stage::get().dispatchTouches(TouchPhase::Moved, {Touch{0, {x, y}}});
}

void HeadlessRunner::touchUp(float x, float y)
{
    Stage::get().dispatchTouches(TouchPhase::Ended, {Touch{0, {x, y}}});
}

void HeadlessRunner::tap(float x, float y)
{
    touchDown(x, y);
    // One frame passes between press and release, so the app gets a tick while the touch is down.
    // None follows the release; the caller steps on to see its effects.
    stepFrames(1);
    touchUp(x, y);
}

void HeadlessRunner::background(Application& app)
{
    app.toBackground();
}

void HeadlessRunner::foreground(Application& app)
{
    app.toForeground();
}

void HeadlessRunner::focusLost(Application& app)
{
    app.focusLost();
}

void HeadlessRunner::focusGained(Application& app)
{
    app.focusGained();
}

bool HeadlessRunner::key(const KeyPress& press)
{
    return Stage::get().dispatchKey(press);
}

bool HeadlessRunner::key(const std::string& name)
{
    const auto press = parseKeyName(name);
    // A name that cannot be parsed gives false and reaches no handler.
    return press && key(*press);
}

DrawList HeadlessRunner::drawList() const
{
    // Built afresh from the stage's present state on each call, without advancing time.
    DrawList list;
    Stage::get().buildDrawList(list);
    return list;
}

std::vector<std::string> HeadlessRunner::drawnNames() const
{
    DrawList list = drawList();
    std::vector<std::string> names;
    names.reserve(list.size());
    for (const DrawItem& item : list.items()) {
        // Labels keep the order of the draw list, so a test can check what is drawn before what.
        names.push_back(item.label());
    }
    return names;
}

const std::vector<AudioEvent>& HeadlessRunner::audioLog() const
{
    return Stage::get().audio().log();
}

} // namespace platform
