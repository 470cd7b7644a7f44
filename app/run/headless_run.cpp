#include "app/run/headless_run.h"
#include "app/run/fresh_start.h"
#include "app/run/run.h"
#include "app/run/script.h"
#include "app/run/script_player.h"
#include "app/run/state_dump.h"
#include "app/run/stop.h"

#include "host/host.h"
#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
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

// --until is reached on a frame this close to it, as a script's times are.
constexpr double kUntilSlack = 1e-4;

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

    const std::string dumpDir = opt.dumpDir;
    ScriptPlayer player(app, script, [&](const ScriptEvent& ev) {
        std::string why;
        if (writeStateDumpBelow(dumpDir, ev.file, why))
            return true;
        const std::string path =
            dumpDir.empty() ? ev.file : (std::filesystem::path(dumpDir) / ev.file).string();
        std::fprintf(stderr, "shoal: %s:%d: cannot write the dump to %s: %s\n",
                     printable(opt.scriptPath).c_str(), ev.line, printable(path).c_str(),
                     why.c_str());
        return false;
    });
    // The script's clock: frames times the step. It is the game's clock except while the app
    // is in the background, where the game's clock stands still and the script's goes on.
    for (long frame = 0; !stopRequested(); ++frame) {
        const double now = static_cast<double>(frame) * runner.step();
        if (!player.feedFrame(now))
            break;
        if (opt.until) {
            if (now + kUntilSlack >= *opt.until)
                break;
        } else if (player.finished()) {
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
