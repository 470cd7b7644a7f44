#include "app/run/headless_run.h"
#include "app/run/fresh_start.h"
#include "app/run/run.h"
#include "app/run/script.h"
#include "app/run/state_dump.h"

#include "board/drag.h"
#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "shell/app.h"
#include "shell/shared_state.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace shoal {
namespace {

constexpr const char* kUsage =
    "usage: shoal --headless [--size WxH] [--seed N] [--data-dir DIR] [--script FILE]\n"
    "                        [--until SECONDS] [--dump FILE] [--assets DIR]\n";

// A script time counts as reached on a frame that is this close to it: recordings print six
// decimals, and the frame clock is a sum of float steps.
constexpr double kTimeSlack = 1e-4;

struct HeadlessOptions {
    std::optional<int> width, height;
    std::optional<long> seed;
    std::string dataDir;
    std::string scriptPath;
    std::optional<double> until;
    std::string dumpPath;
    std::string assetsDir;
};

bool parseSize(const std::string& s, int& w, int& h)
{
    const auto x = s.find('x');
    if (x == std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    const long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x)
        return false;
    const char* rest = s.c_str() + x + 1;
    const long b = std::strtol(rest, &end, 10);
    if (errno != 0 || *rest == '\0' || *end != '\0' || a <= 0 || b <= 0 || a > 100000 || b > 100000)
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Returns "" or the complaint.
std::string parseOptions(int argc, char** argv, HeadlessOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless")
            continue;
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--size") {
            int w = 0, h = 0;
            if (!value(v) || !parseSize(v, w, h))
                return "--size wants WxH, e.g. 640x1136";
            o.width = w;
            o.height = h;
        } else if (arg == "--seed") {
            char* end = nullptr;
            if (!value(v) || v.empty() || (std::strtol(v.c_str(), &end, 10), *end != '\0'))
                return "--seed wants a whole number";
            o.seed = std::strtol(v.c_str(), nullptr, 10);
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty())
                return "--data-dir wants a directory";
        } else if (arg == "--script") {
            if (!value(o.scriptPath))
                return "--script wants a file";
        } else if (arg == "--until") {
            char* end = nullptr;
            if (!value(v) || v.empty())
                return "--until wants seconds";
            const double t = std::strtod(v.c_str(), &end);
            if (*end != '\0' || !std::isfinite(t) || t < 0)
                return "--until wants seconds (0 or more)";
            o.until = t;
        } else if (arg == "--dump") {
            if (!value(o.dumpPath))
                return "--dump wants a file";
        } else if (arg == "--assets") {
            if (!value(o.assetsDir) || o.assetsDir.empty())
                return "--assets wants a directory";
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    return "";
}

struct TouchStep {
    platform::TouchPhase phase;
    float x, y;
};

class ScriptPlayer {
public:
    ScriptPlayer(platform::HeadlessRunner& runner, ShoalApp& app) : runner_(runner), app_(app) {}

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
        case ScriptVerb::Dump:
            if (!writeStateDump(ev.file)) {
                std::fprintf(stderr, "shoal: line %d: cannot write the dump to %s: %s\n", ev.line,
                             ev.file.c_str(), std::strerror(errno));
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

    platform::HeadlessRunner& runner_;
    ShoalApp& app_;
    std::vector<TouchStep> next_;
    bool failed_ = false;
};

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

} // namespace

int runHeadless(int argc, char** argv)
{
    return runHeadlessInspecting(argc, argv, {});
}

int runHeadlessInspecting(int argc, char** argv, const std::function<void()>& atEnd)
{
    HeadlessOptions opt;
    if (const std::string problem = parseOptions(argc, argv, opt); !problem.empty()) {
        std::fprintf(stderr, "shoal: %s\n%s", problem.c_str(), kUsage);
        return 2;
    }

    Script script;
    if (!opt.scriptPath.empty()) {
        std::string text;
        if (!readFile(opt.scriptPath, text)) {
            std::fprintf(stderr, "shoal: cannot read the script %s\n", opt.scriptPath.c_str());
            return 2;
        }
        ScriptError error;
        if (!parseScript(text, script, error)) {
            std::fprintf(stderr, "shoal: %s:%d: %s\n", opt.scriptPath.c_str(), error.line,
                         error.message.c_str());
            return 2;
        }
    }

    // What the command line does not say, a recording's header may.
    const int width = opt.width.value_or(script.width.value_or(640));
    const int height = opt.height.value_or(script.height.value_or(1136));
    const std::optional<long> seed = opt.seed ? opt.seed : script.seed;

    resetGameGlobals();
    if (seed)
        setFixedSeed(*seed);
    else
        clearFixedSeed();
    if (!opt.dataDir.empty())
        platform::setWritableDir(opt.dataDir);
    // Picture sizes decide what a touch hits, so a replay needs the pictures the game had.
    if (!opt.assetsDir.empty())
        platform::setAssetsDir(opt.assetsDir.back() == '/' ? opt.assetsDir : opt.assetsDir + "/");

    platform::HeadlessRunner runner({static_cast<float>(width), static_cast<float>(height)});
    ShoalApp app;
    runner.launch(app);
    runner.setStep(runner.stage().frameInterval());

    ScriptPlayer player(runner, app);
    const auto& events = script.events;
    std::size_t nextEvent = 0;
    // The script's clock: frames times the step. It is the game's clock except while the app
    // is in the background, where the game's clock stands still and the script's goes on.
    for (long frame = 0;; ++frame) {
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
