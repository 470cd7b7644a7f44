#include "app/run/headless_run.h"
#include "app/run/fresh_start.h"
#include "app/run/run.h"
#include "app/run/script.h"
#include "app/run/state_dump.h"
#include "app/run/stop.h"

#include "board/drag.h"
#include "host/host.h"
#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "shell/app.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace shoal {
namespace {

// A script time counts as reached on a frame that is this close to it: recordings print six
// decimals, and the frame clock is a sum of float steps.
constexpr double kTimeSlack = 1e-4;

struct TouchStep {
    platform::TouchPhase phase;
    float x, y;
};

class ScriptPlayer {
public:
    ScriptPlayer(platform::HeadlessRunner& runner, ShoalApp& app, std::string scriptPath,
                 std::string dumpDir)
        : runner_(runner), app_(app), scriptPath_(std::move(scriptPath)),
          dumpDir_(std::move(dumpDir))
    {
    }

    // Runs one event; false when the run must end (quit, or a dump that could not be written).
    bool run(const ScriptEvent& ev)
    {
        switch (ev.verb) {
        case ScriptVerb::Down:
            touch({platform::TouchPhase::Began, ev.x1, ev.y1});
            return true;
        case ScriptVerb::Move:
            touch({platform::TouchPhase::Moved, ev.x1, ev.y1});
            return true;
        case ScriptVerb::Up:
            touch({platform::TouchPhase::Ended, ev.x1, ev.y1});
            return true;
        case ScriptVerb::Cancel:
            touch({platform::TouchPhase::Cancelled, ev.x1, ev.y1});
            return true;
        case ScriptVerb::Tap:
            tap(ev.x1, ev.y1);
            return true;
        case ScriptVerb::Drag:
            drag(ev.x1, ev.y1, ev.x2, ev.y2);
            return true;
        case ScriptVerb::Cell: {
            const platform::Vec2 p = cellCentre(ev.row, ev.col);
            tap(p.x, p.y);
            return true;
        }
        case ScriptVerb::Swap: {
            const platform::Vec2 p = cellCentre(ev.row, ev.col);
            const platform::Vec2 step = cellStep(ev.direction);
            drag(p.x, p.y, p.x + step.x, p.y + step.y);
            return true;
        }
        case ScriptVerb::Background:
            runner_.background(app_);
            return true;
        case ScriptVerb::Foreground:
            runner_.foreground(app_);
            return true;
        case ScriptVerb::Key:
            runner_.key(ev.key);
            return true;
        case ScriptVerb::Focus:
            if (ev.gained)
                runner_.focusGained(app_);
            else
                runner_.focusLost(app_);
            return true;
        case ScriptVerb::Hint:
            // Off the game screen, or with the board busy, a hint shows nothing.
            if (GameScene* game = runningGame())
                game->showHint();
            return true;
        case ScriptVerb::Dump:
            if (std::string why; !writeStateDumpBelow(dumpDir_, ev.file, why)) {
                std::fprintf(stderr, "shoal: %s:%d: cannot write the dump to %s: %s\n",
                             printable(scriptPath_).c_str(), ev.line,
                             printable(dumpPath(ev.file)).c_str(), why.c_str());
                failed_ = true;
                return false;
            }
            return true;
        case ScriptVerb::Quit:
            return false;
        }
        return true;
    }

    // The second halves of taps and drags, which belong to the frame after their event.
    void runFollowUps()
    {
        std::vector<TouchStep> due;
        due.swap(next_);
        for (const TouchStep& t : due)
            touch(t);
    }
    bool hasFollowUps() const { return !next_.empty(); }
    bool failed() const { return failed_; }

private:
    void touch(const TouchStep& t)
    {
        switch (t.phase) {
        case platform::TouchPhase::Began:
            runner_.touchDown(t.x, t.y);
            break;
        case platform::TouchPhase::Moved:
            runner_.touchMove(t.x, t.y);
            break;
        case platform::TouchPhase::Ended:
            runner_.touchUp(t.x, t.y);
            break;
        case platform::TouchPhase::Cancelled:
            runner_.stage().dispatchTouches(platform::TouchPhase::Cancelled,
                                            {platform::Touch{0, {t.x, t.y}}});
            break;
        }
    }
    void tap(float x, float y)
    {
        touch({platform::TouchPhase::Began, x, y});
        next_.push_back({platform::TouchPhase::Ended, x, y});
    }
    void drag(float x1, float y1, float x2, float y2)
    {
        touch({platform::TouchPhase::Began, x1, y1});
        next_.push_back({platform::TouchPhase::Moved, x2, y2});
        next_.push_back({platform::TouchPhase::Ended, x2, y2});
    }

    platform::Size screen() const { return runner_.stage().screenSize(); }

    // The game screen's own centre when it runs; the same rule from the screen size otherwise,
    // so a script can aim at the board before the board exists.
    platform::Vec2 cellCentre(int row, int col) const
    {
        if (GameScene* game = runningGame())
            return game->cellCenter(row, col);
        const double w = screen().width * static_cast<double>(rules::kCellWidthShare);
        const double h = screen().height * static_cast<double>(rules::kCellHeightShare);
        return {static_cast<float>(w * col + w * 0.5),
                static_cast<float>(rules::kBoardBottomShare * screen().height + h * row + h * 0.5)};
    }
    platform::Vec2 cellStep(SwapDirection d) const
    {
        const float w = screen().width * rules::kCellWidthShare;
        const float h = screen().height * rules::kCellHeightShare;
        switch (d) {
        case SwapDirection::Left:
            return {-w, 0};
        case SwapDirection::Right:
            return {w, 0};
        case SwapDirection::Up:
            return {0, h};
        case SwapDirection::Down:
            return {0, -h};
        }
        return {};
    }

    // Checked by the parser to lie below the folder.
    std::string dumpPath(const std::string& file) const
    {
        return dumpDir_.empty() ? file : (std::filesystem::path(dumpDir_) / file).string();
    }

    platform::HeadlessRunner& runner_;
    ShoalApp& app_;
    std::string scriptPath_;
    std::string dumpDir_;
    std::vector<TouchStep> next_;
    bool failed_ = false;
};

// A script is a file of text: a folder or a device that never ends is refused, not read as
// an empty script or waited on for ever.
std::string readScript(const std::string& path, std::string& out)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        return ec.message();
    if (!std::filesystem::is_regular_file(status))
        return "not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::strerror(errno);
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        return "read error";
    out = s.str();
    return "";
}

// The logs of sounds and host calls are read only by a dump: a run that writes none keeps
// neither, so an hours-long run without one stays the size it started.
bool writesADump(const HeadlessOptions& opt, const Script& script)
{
    return !opt.dumpPath.empty() ||
           std::any_of(script.events.begin(), script.events.end(),
                       [](const ScriptEvent& e) { return e.verb == ScriptVerb::Dump; });
}

} // namespace

int runHeadless(const HeadlessOptions& opt)
{
    return runHeadlessInspecting(opt, {});
}

int runHeadlessInspecting(const HeadlessOptions& opt, const std::function<void()>& atEnd)
{
    Script script;
    if (!opt.scriptPath.empty()) {
        std::string text;
        if (const std::string problem = readScript(opt.scriptPath, text); !problem.empty()) {
            std::fprintf(stderr, "shoal: --script %s: %s\n", printable(opt.scriptPath).c_str(),
                         problem.c_str());
            return 2;
        }
        ScriptError error;
        if (!parseScript(text, script, error)) {
            std::fprintf(stderr, "shoal: %s:%d: %s\n", printable(opt.scriptPath).c_str(),
                         error.line, printable(error.message).c_str());
            return 2;
        }
    }

    // What the command line does not say, a recording's header may.
    const ScreenSize size = opt.size.value_or(script.size.value_or(ScreenSize{640, 1136}));
    const std::optional<long> seed = opt.seed ? opt.seed : script.seed;

    resetSession();
    const LogsKept logs(writesADump(opt, script), writesADump(opt, script));
    const CatchStopSignals signals;
    if (seed)
        setFixedSeed(*seed);
    else
        clearFixedSeed();
    if (!opt.dataDir.empty())
        platform::setWritableDir(opt.dataDir);
    // Picture sizes decide what a touch hits, so a replay needs the pictures the game had.
    if (!opt.assetsDir.empty())
        platform::setAssetsDir(opt.assetsDir.back() == '/' ? opt.assetsDir : opt.assetsDir + "/");

    platform::HeadlessRunner runner(
        {static_cast<float>(size.width), static_cast<float>(size.height)});
    ShoalApp app;
    runner.launch(app);
    runner.setStep(runner.stage().frameInterval());

    ScriptPlayer player(runner, app, opt.scriptPath, opt.dumpDir);
    const auto& events = script.events;
    std::size_t nextEvent = 0;
    // The script's clock: frames times the step. It is the game's clock except while the app
    // is in the background, where the game's clock stands still and the script's goes on.
    for (long frame = 0; !stopRequested(); ++frame) {
        const double now = static_cast<double>(frame) * runner.step();
        player.runFollowUps();
        bool goOn = true;
        while (goOn && nextEvent < events.size() && events[nextEvent].time <= now + kTimeSlack)
            goOn = player.run(events[nextEvent++]);
        if (!goOn)
            break;
        if (opt.until) {
            if (now + kTimeSlack >= *opt.until)
                break;
        } else if (nextEvent == events.size() && !player.hasFollowUps()) {
            break;
        }
        runner.stepFrames(1);
    }
    if (stopRequested())
        return stoppedExitCode(stopSignal());
    if (player.failed())
        return 1;
    if (atEnd)
        atEnd();

    if (!opt.dumpPath.empty() && !writeStateDump(opt.dumpPath)) {
        std::fprintf(stderr, "shoal: cannot write the dump to %s: %s\n", opt.dumpPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace shoal
