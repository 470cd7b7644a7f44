#include "app/run/sim.h"
#include "app/run/state_dump.h"

#include "app/run/fresh_start.h"
#include "app/run/invariants.h"
#include "app/run/run.h"
#include "app/run/scratch_dir.h"
#include "app/run/stop.h"

#include "host/host.h"
#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/app.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace shoal {
namespace {

constexpr double kFrameSeconds = 1.0 / 24.0;
// A monkey game lasts the level's time and this much more, so that it also plays on after the
// game-over panel (replay, home, the menus).
constexpr double kMonkeyExtraSeconds = 30.0;

std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::string oneLine(std::string s)
{
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

std::string encode(const GameOutcome& g)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, "%c %d %d %ld %d %d %.17g %ld %.17g %ld ", g.failed ? 'F' : 'R',
                  g.level, g.game, g.gameSeed, g.won ? 1 : 0, g.rating, g.seconds, g.finalScore,
                  g.simulated, g.failFrame);
    return buf + oneLine(g.failure) + "\n";
}

bool decode(const std::string& line, GameOutcome& g)
{
    std::istringstream in(line);
    char tag = 0;
    int won = 0;
    if (!(in >> tag >> g.level >> g.game >> g.gameSeed >> won >> g.rating >> g.seconds >>
          g.finalScore >> g.simulated >> g.failFrame))
        return false;
    g.failed = tag == 'F';
    g.won = won != 0;
    std::getline(in >> std::ws, g.failure);
    return true;
}

// Every game starts on a fresh stage, whose texture cache starts empty; the sizes of the
// pictures do not change during a run, so each file is read once per process.
class RememberingImageLoader : public platform::HeaderOnlyImageLoader {
public:
    bool load(const std::string& path, platform::Texture& out) override
    {
        static std::map<std::string, std::optional<std::pair<int, int>>> known;
        auto it = known.find(path);
        if (it == known.end()) {
            std::optional<std::pair<int, int>> size;
            if (HeaderOnlyImageLoader::load(path, out))
                size = std::make_pair(out.width, out.height);
            it = known.emplace(path, size).first;
        }
        if (!it->second)
            return false;
        out.width = it->second->first;
        out.height = it->second->second;
        out.placeholder = false;
        return true;
    }
};

struct Work {
    int level;
    int game;
};

std::vector<Work> workList(const SimOptions& o)
{
    std::vector<Work> work;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (int game = 0; game < o.games; ++game)
            work.push_back({level, game});
    return work;
}

void writeAll(int fd, const std::string& s)
{
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// A process of a forked run, as its parent sees it.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
    std::string playing; // the game it last started, for when it never reports back
};

// The child's side of a forked run: plays games share, share + jobs, ... and reports each on
// `out`, one line when it starts a game and one with its outcome. Never returns.
[[noreturn]] void playShare(const SimOptions& o, const std::vector<Work>& work, int share, int out,
                            ShoalApp& app)
{
    int status = 0;
    {
        ScratchDataDir dir;
        platform::setWritableDir(dir.path());
        for (std::size_t i = static_cast<std::size_t>(share); i < work.size() && !stopRequested();
             i += static_cast<std::size_t>(o.jobs)) {
            const Work& w = work[i];
            writeAll(out, "S level " + std::to_string(w.level) + " game " + std::to_string(w.game) +
                              " (game seed " + std::to_string(gameSeedFor(o, w.level, w.game)) +
                              ")\n");
            const GameOutcome g = playGame(o, w.level, w.game, app);
            if (stopRequested())
                break;
            writeAll(out, encode(g));
            if (g.failed) {
                status = 1;
                break;
            }
        }
        if (stopRequested())
            status = 128 + stopSignal();
    }
    close(out);
    // No exit handlers: they belong to the parent.
    _exit(status);
}

// Forks up to `jobs` children, each with a pipe back to the parent.
std::vector<Child> startChildren(const SimOptions& o, const std::vector<Work>& work, ShoalApp& app)
{
    std::vector<Child> children;
    std::fflush(stdout);
    std::fflush(stderr);
    for (int j = 0; j < o.jobs; ++j) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            for (const Child& c : children)
                close(c.fd);
            playShare(o, work, j, fds[1], app);
        }
        close(fds[1]);
        children.push_back({pid, fds[0], {}, {}});
    }
    return children;
}

void stopChildren(const std::vector<Child>& children, pid_t except)
{
    for (const Child& c : children)
        if (c.pid != except)
            kill(c.pid, SIGTERM);
}

// Takes what a child sent: the game it starts, or the outcome of one. False once its pipe is
// closed. A failed game sets `failed`.
bool readReports(Child& c, std::vector<GameOutcome>& outcomes, bool& failed)
{
    char buf[4096];
    const ssize_t n = read(c.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0) {
        close(c.fd);
        c.fd = -1;
        return false;
    }
    c.pending.append(buf, static_cast<std::size_t>(n));
    for (auto nl = c.pending.find('\n'); nl != std::string::npos; nl = c.pending.find('\n')) {
        const std::string line = c.pending.substr(0, nl);
        c.pending.erase(0, nl + 1);
        if (line.rfind("S ", 0) == 0) {
            c.playing = line.substr(2);
            continue;
        }
        GameOutcome g;
        if (decode(line, g))
            outcomes.push_back(g);
        c.playing.clear();
        failed = failed || g.failed;
    }
    return true;
}

// Waits for every child. A game that brought its process down is named, so that it can be
// played again alone.
void reapChildren(const std::vector<Child>& children, bool stopped)
{
    for (const Child& c : children) {
        int status = 0;
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (stopped || c.playing.empty())
            continue;
        if (WIFSIGNALED(status))
            std::fprintf(stderr, "shoal: %s ended its process with signal %d\n", c.playing.c_str(),
                         WTERMSIG(status));
        else
            std::fprintf(stderr, "shoal: %s ended its process (exit code %d)\n", c.playing.c_str(),
                         WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
}

// Runs the work on `jobs` processes. The game's state is global, so each process plays its
// share of the games alone and sends one line per game back through a pipe. The first failed
// game, or a stop signal, stops the others.
std::vector<GameOutcome> runForked(const SimOptions& o, const std::vector<Work>& work,
                                   ShoalApp& app)
{
    std::vector<Child> children = startChildren(o, work, app);
    std::vector<GameOutcome> outcomes;
    bool stopped = false;
    std::size_t open = children.size();
    while (open > 0) {
        if (stopRequested() && !stopped) {
            stopped = true;
            stopChildren(children, -1);
        }
        std::vector<pollfd> polls;
        for (const Child& c : children)
            if (c.fd >= 0)
                polls.push_back({c.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (const pollfd& p : polls) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Child& c = *std::find_if(children.begin(), children.end(),
                                     [&](const Child& x) { return x.fd == p.fd; });
            bool failed = false;
            if (!readReports(c, outcomes, failed))
                --open;
            if (failed && !stopped) {
                stopped = true;
                stopChildren(children, c.pid);
            }
        }
    }
    reapChildren(children, stopped);
    return outcomes;
}

} // namespace

long gameSeedFor(const SimOptions& o, int level, int game)
{
    if (o.gameSeed)
        return *o.gameSeed + game;
    const std::uint64_t mixed =
        splitmix64(static_cast<std::uint64_t>(o.seed) * 0x100000001b3ULL ^
                   (static_cast<std::uint64_t>(level) << 32) ^ static_cast<std::uint64_t>(game));
    return static_cast<long>(mixed & 0x7fffffffULL);
}

GameOutcome playGame(const SimOptions& o, int level, int game, ShoalApp& app)
{
    GameOutcome out;
    out.level = level;
    out.game = game;
    out.gameSeed = gameSeedFor(o, level, game);

    resetSession();
    // A monkey that finds its way to the main menu is seeded from here, not from the clock.
    setFixedSeed(out.gameSeed);
    platform::HeadlessRunner runner(
        {static_cast<float>(o.size.width), static_cast<float>(o.size.height)});
    platform::Stage& stage = runner.stage();
    stage.textures().setLoader(std::make_unique<RememberingImageLoader>());
    stage.setFrameInterval(kFrameSeconds);
    runner.setStep(kFrameSeconds);
    prepareDirectGame(o.size.width, o.size.height);
    setCurrentLevelNum(level);
    setEndlessMode(false);
    gameRandom().seed(out.gameSeed);
    stage.runScene(GameScene::createScene());

    const bool monkey = o.bot == BotKind::Monkey;
    const double limit = getCurLevelTime(level);
    const double length =
        o.seconds ? *o.seconds : (monkey ? limit + kMonkeyExtraSeconds : 3 * limit + 60);
    // Frames spent in the background advance no game time; this bounds them all the same.
    const long maxFrames = static_cast<long>(length / kFrameSeconds) * 4 + 1000;

    Bot bot(o.bot, splitmix64(static_cast<std::uint64_t>(out.gameSeed) ^ 0xb07b07ULL),
            std::lround(o.think / kFrameSeconds));
    BoardWatch watch;
    bool over = false;
    for (long frame = 0; frame < maxFrames && !over && !stopRequested(); ++frame) {
        bot.beforeFrame(runner, app);
        runner.stepFrames(1);
        if (monkey) {
            const std::string broken = watch.check(stage);
            if (!broken.empty()) {
                out.failed = true;
                out.failFrame = stage.frame();
                out.failure = broken;
                break;
            }
        }
        // The log is emptied every frame: a long monkey game would otherwise hold every
        // advertisement request it ever made.
        for (const host::HostCall& call : host::callLog()) {
            if (call.name != "onSubmitScore" || out.won)
                continue;
            out.won = true;
            out.rating = getLevelInfo()[level - 1].rating;
            out.seconds = stage.time();
            if (GameScene* g = runningGame())
                out.finalScore = GameSceneReader(*g).level().score + getCurLevelScore(level);
            over = !monkey;
        }
        host::clearCallLog();
        GameScene* g = runningGame();
        if (const platform::Sprite* panel = g ? GameSceneReader(*g).nodes().gameOverMask : nullptr;
            !monkey && panel && panel->visible()) {
            out.seconds = stage.time();
            out.finalScore = GameSceneReader(*g).level().score;
            over = true;
        }
        if (stage.time() + 1e-9 >= length)
            over = true;
    }
    if (!out.won) {
        out.seconds = stage.time();
        if (GameScene* g = runningGame(); g && !out.finalScore)
            out.finalScore = GameSceneReader(*g).level().score;
    }
    out.simulated = stage.time();
    return out;
}

std::vector<LevelSummary> summarise(const std::vector<GameOutcome>& outcomes)
{
    std::map<int, LevelSummary> byLevel;
    for (const GameOutcome& g : outcomes) {
        if (g.failed)
            continue;
        LevelSummary& s = byLevel[g.level];
        s.level = g.level;
        ++s.games;
        if (g.won) {
            ++s.wins;
            s.ratingSum += g.rating;
        }
        s.secondsSum += g.seconds;
        s.scoreSum += static_cast<double>(g.finalScore);
    }
    std::vector<LevelSummary> out;
    out.reserve(byLevel.size());
    for (const auto& [level, s] : byLevel)
        out.push_back(s);
    return out;
}

std::string formatTable(const std::vector<LevelSummary>& levels)
{
    std::string out = "level  games   wins  win rate  mean rating  mean seconds  mean score\n";
    char buf[160];
    for (const LevelSummary& s : levels) {
        char rating[32] = "-";
        if (s.wins > 0)
            std::snprintf(rating, sizeof rating, "%.2f", s.ratingSum / s.wins);
        std::snprintf(buf, sizeof buf, "%5d  %5d  %5d  %7.1f%%  %11s  %12.1f  %10.0f\n", s.level,
                      s.games, s.wins, 100.0 * s.wins / s.games, rating, s.secondsSum / s.games,
                      s.scoreSum / s.games);
        out += buf;
    }
    return out;
}

int runSim(const SimOptions& o)
{
    if (!o.assetsDir.empty())
        platform::setAssetsDir(o.assetsDir.back() == '/' ? o.assetsDir : o.assetsDir + "/");

    // Nothing of a balance run reads the sounds; the host calls are read once a frame.
    const LogsKept logs(true, false);
    removeStaleScratchDirs(ScratchDataDir::defaultBase());
    const CatchStopSignals signals;
    static ShoalApp app;
    const auto work = workList(o);
    const auto start = std::chrono::steady_clock::now();
    std::vector<GameOutcome> outcomes;
    if (o.jobs <= 1) {
        ScratchDataDir dir;
        platform::setWritableDir(dir.path());
        for (const Work& w : work) {
            GameOutcome g = playGame(o, w.level, w.game, app);
            if (stopRequested())
                break;
            outcomes.push_back(std::move(g));
            if (outcomes.back().failed)
                break;
        }
    } else {
        outcomes = runForked(o, work, app);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (stopRequested())
        return stoppedExitCode(stopSignal());

    std::sort(outcomes.begin(), outcomes.end(), [](const GameOutcome& a, const GameOutcome& b) {
        return a.level != b.level ? a.level < b.level : a.game < b.game;
    });
    double simulated = 0;
    for (const GameOutcome& g : outcomes)
        simulated += g.simulated;
    std::fputs(formatTable(summarise(outcomes)).c_str(), stdout);
    std::printf("simulated %.1f game seconds in %.2f wall seconds: %.0f game seconds per wall "
                "second\n",
                simulated, wall, wall > 0 ? simulated / wall : 0.0);
    std::fflush(stdout);

    for (const GameOutcome& g : outcomes) {
        if (!g.failed)
            continue;
        std::string again = "shoal sim --levels " + std::to_string(g.level) + "-" +
                            std::to_string(g.level) + " --games 1 --bot monkey --game-seed " +
                            std::to_string(g.gameSeed);
        if (o.seconds)
            again += " --seconds " + std::to_string(*o.seconds);
        if (o.size.width != 640 || o.size.height != 1136)
            again +=
                " --size " + std::to_string(o.size.width) + "x" + std::to_string(o.size.height);
        std::fprintf(stderr,
                     "shoal: monkey: level %d game %d (game seed %ld) broke the board after "
                     "frame %ld: %s\nshoal: again: %s\n",
                     g.level, g.game, g.gameSeed, g.failFrame, g.failure.c_str(), again.c_str());
        return 1;
    }
    if (outcomes.size() != work.size()) {
        std::fprintf(stderr, "shoal: only %zu of %zu games came back\n", outcomes.size(),
                     work.size());
        return 1;
    }
    return 0;
}

} // namespace shoal
