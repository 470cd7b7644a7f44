#include "app/run/sim.h"
#include "app/run/state_dump.h"

#include "app/run/bots_match.h"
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
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace shoal {
namespace {

// Used for both the stage's frame interval and the runner's step, and for turning seconds into
// frame counts, so these stay in agreement.
constexpr double kFrameSeconds = 1.0 / 24.0;
// A monkey game lasts the level's time and this much more, so that it also plays on after the
// game-over panel (replay, home, the menus).
constexpr double kMonkeyExtraSeconds = 30.0;

// Spreads the input over all 64 bits, so that neighbouring inputs such as game 0 and game 1 give
// unrelated results. The arithmetic is meant to wrap, which is well defined for unsigned integers.
std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Every game starts on a fresh stage, whose texture cache starts empty; the sizes of the
// pictures do not change during a run, so each file is read once per process, whichever
// thread asks first.
class RememberingImageLoader : public platform::HeaderOnlyImageLoader {
public:
    bool load(const std::string& path, platform::Texture& out) override
    {
        static std::mutex lock;
        static std::map<std::string, std::optional<std::pair<int, int>>> known;
        std::optional<std::pair<int, int>> size;
        {
            const std::lock_guard<std::mutex> held(lock);
            auto it = known.find(path);
            if (it == known.end()) {
                if (HeaderOnlyImageLoader::load(path, out))
                    size = std::make_pair(out.width, out.height);
                it = known.emplace(path, size).first;
            }
            size = it->second;
        }
        if (!size)
            return false;
        out.width = size->first;
        out.height = size->second;
        out.placeholder = false;
        return true;
    }
};

struct Work {
    int level;
    int game;
};

// The order matters because children take their shares by index. With levels 1-2, three games and
// two jobs, share 0 plays level 1 games 0 and 2 and level 2 game 1; share 1 plays the other three.
std::vector<Work> workList(const SimOptions& o)
{
    std::vector<Work> work;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (int game = 0; game < o.games; ++game)
            work.push_back({level, game});
    return work;
}

// What each thread of a run is playing, for the note when a game brings the process down. A
// fatal signal arrives on the thread that caused it, which names its own game.
constexpr std::size_t kPlayingBytes = 160;
thread_local std::array<char, kPlayingBytes> t_playing{};

extern "C" void onFatalSignal(int signal)
{
    // Only what a signal handler may do: write(2) of bytes already in place.
    if (t_playing[0] != '\0') {
        char note[kPlayingBytes + 64] = "shoal: ";
        std::size_t n = std::strlen(note);
        for (std::size_t i = 0; i < kPlayingBytes && t_playing[i] != '\0'; ++i)
            note[n++] = t_playing[i];
        const char* tail = " ended its process with signal ";
        for (const char* c = tail; *c != '\0'; ++c)
            note[n++] = *c;
        if (signal >= 10)
            note[n++] = static_cast<char>('0' + signal / 10);
        note[n++] = static_cast<char>('0' + signal % 10);
        note[n++] = '\n';
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note, n);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// For as long as it lives, a crash, an abort or a sanitizer's report names the game it ended.
class NameFatalGames {
public:
    NameFatalGames()
    {
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &action, &before_[i]);
    }
    ~NameFatalGames()
    {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &before_[i], nullptr);
    }
    NameFatalGames(const NameFatalGames&) = delete;
    NameFatalGames& operator=(const NameFatalGames&) = delete;

private:
    static constexpr std::array<int, 5> kSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    std::array<struct sigaction, kSignals.size()> before_{};
};

// The outcomes of a run on several threads, and whether one of its games failed.
struct SharedRun {
    std::mutex lock;
    std::vector<GameOutcome> outcomes;
    std::atomic<bool> failed{false};
};

// One thread of a run: plays games share, share + jobs, ... one after another, each on this
// thread's own session and stage, with its progress in a scratch folder of its own that lasts
// for all its games, exactly as a run on one thread plays them all.
void playShare(const SimOptions& o, const std::vector<Work>& work, int share,
               const ShoalApp& program, SharedRun& run)
{
    const LogsKept logs(true, false);
    ScratchDataDir dir;
    platform::setWritableDir(dir.path());
    // A copy of the program's application object, as a process of its own would have had.
    ShoalApp app = program;
    for (std::size_t i = static_cast<std::size_t>(share); i < work.size();
         i += static_cast<std::size_t>(o.jobs)) {
        if (stopRequested() || run.failed)
            break;
        const Work& w = work[i];
        std::snprintf(t_playing.data(), t_playing.size(), "level %d game %d (game seed %ld)",
                      w.level, w.game, gameSeedFor(o, w.level, w.game));
        GameOutcome g = playGame(o, w.level, w.game, app);
        t_playing[0] = '\0';
        if (stopRequested())
            break;
        const std::lock_guard<std::mutex> held(run.lock);
        if (g.failed)
            run.failed = true;
        run.outcomes.push_back(std::move(g));
    }
}

// Runs the work on `jobs` threads side by side. Every game lives in its thread's session and
// on its thread's stage, so the games never see each other. The first failed game stops the
// others before their next game.
std::vector<GameOutcome> runThreaded(const SimOptions& o, const std::vector<Work>& work,
                                     const ShoalApp& app)
{
    const NameFatalGames names;
    SharedRun run;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(o.jobs));
    for (int j = 0; j < o.jobs; ++j)
        threads.emplace_back(playShare, std::cref(o), std::cref(work), j, std::cref(app),
                             std::ref(run));
    for (std::thread& t : threads)
        t.join();
    return std::move(run.outcomes);
}

} // namespace

// Depends on the options, level and game but not on the job count, so the split into processes
// does not change which games are played. A given game seed is counted up by game and ignores the
// level: 100 gives 100, 101 and 102 on each level. Otherwise level and game fill separate halves
// of the mixed number, and the mask keeps the result between 0 and 2147483647.
long gameSeedFor(const SimOptions& o, int level, int game)
{
    if (o.gameSeed)
        return *o.gameSeed + game;
    const std::uint64_t mixed =
        splitmix64(static_cast<std::uint64_t>(o.seed) * 0x100000001b3ULL ^
                   (static_cast<std::uint64_t>(level) << 32) ^ static_cast<std::uint64_t>(game));
    return static_cast<long>(mixed & 0x7fffffffULL);
}

namespace {

// A greedy or random game on the match alone. The outcome is what the same game through the
// screen gives: the bot sees the same board at the same frames and its touches do the same.
GameOutcome playOnMatch(const SimOptions& o, GameOutcome out)
{
    const int level = out.level;
    resetSession();
    setFixedSeed(out.gameSeed);
    prepareDirectGame(o.size.width, o.size.height);
    setCurrentLevelNum(level);
    setEndlessMode(false);
    gameRandom().seed(out.gameSeed);
    BotMatch match(level, o.size.width, o.size.height);

    const double length = o.seconds ? *o.seconds : 3 * getCurLevelTime(level) + 60;
    const long maxFrames = static_cast<long>(length / kFrameSeconds) * 4 + 1000;
    Bot bot(o.bot, splitmix64(static_cast<std::uint64_t>(out.gameSeed) ^ 0xb07b07ULL),
            std::lround(o.think / kFrameSeconds));
    double time = 0; // summed as the stage sums its frames
    for (long frame = 0; frame < maxFrames && !stopRequested(); ++frame) {
        bot.beforeFrame(match);
        match.frame(kFrameSeconds);
        time += kFrameSeconds;
        if (match.won()) {
            out.won = true;
            out.rating = match.rating();
            out.seconds = time;
            out.finalScore = match.state().score + getCurLevelScore(level);
            break;
        }
        if (match.lost()) {
            out.seconds = time;
            out.finalScore = match.state().score;
            break;
        }
        if (time + 1e-9 >= length)
            break;
    }
    if (!out.won) {
        out.seconds = time;
        if (!out.finalScore)
            out.finalScore = match.state().score;
    }
    out.simulated = time;
    return out;
}

} // namespace

GameOutcome playGame(const SimOptions& o, int level, int game, ShoalApp& app)
{
    GameOutcome out;
    out.level = level;
    out.game = game;
    out.gameSeed = gameSeedFor(o, level, game);
    if (o.bot != BotKind::Monkey && !o.throughScreen)
        return playOnMatch(o, out);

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
                out.finalScore = GameSceneReader(*g).match().score + getCurLevelScore(level);
            over = !monkey;
        }
        host::clearCallLog();
        GameScene* g = runningGame();
        if (const platform::Sprite* panel = g ? GameSceneReader(*g).nodes().gameOverMask : nullptr;
            !monkey && panel && panel->visible()) {
            out.seconds = stage.time();
            out.finalScore = GameSceneReader(*g).match().score;
            over = true;
        }
        if (stage.time() + 1e-9 >= length)
            over = true;
    }
    if (!out.won) {
        out.seconds = stage.time();
        if (GameScene* g = runningGame(); g && !out.finalScore)
            out.finalScore = GameSceneReader(*g).match().score;
    }
    out.simulated = stage.time();
    return out;
}

// Failed games are left out, so they do not distort the averages. A level gets an entry with its
// first counted game, so games is at least 1 and formatTable can divide by it. The map returns the
// levels in ascending order.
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
        // The rating is averaged over wins, the other columns over all games. Four games with
        // three wins and a rating sum of 7 show 75.0% and 2.33; a level without a win shows a
        // dash.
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
    removeStaleScratchDirs(ScratchDataDir::defaultBase());
    const CatchStopSignals signals;
    static ShoalApp app;
    const auto work = workList(o);
    const auto start = std::chrono::steady_clock::now();
    std::vector<GameOutcome> outcomes;
    if (o.jobs <= 1) {
        const LogsKept logs(true, false);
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
        outcomes = runThreaded(o, work, app);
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
