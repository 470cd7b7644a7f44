// An endless game played by a bot on the headless backend for a long stretch of game time.
// Fails when the game stalls: neither a move nor a new deal for longer than a no-moves
// reshuffle takes (the bots move as soon as the board settles, so a board without a move that
// is never dealt anew shows at once).
// Prints the resident memory at a chosen moment and at the end, to show that long play does
// not grow it.
//
//   endless_soak [--seed N] [--seconds T] [--bot greedy|random] [--stall S] [--rss-at T1]

#include "app/run/bots.h"
#include "app/run/fresh_start.h"
#include "app/run/state_dump.h"
#include "platform/core/stage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/app.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr double kFrameSeconds = 1.0 / 24.0;

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Options {
    long seed = 1;
    double seconds = 7200;
    shoal::BotKind bot = shoal::BotKind::Greedy;
    // The wait before a reshuffle (3.0 s) and its notice (2.9 s), a long cascade, and slack.
    double stall = 10;
    double rssAt = 1000;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        if (arg == "--seed") {
            o.seed = std::strtol(value, nullptr, 10);
        } else if (arg == "--seconds") {
            o.seconds = std::strtod(value, nullptr);
        } else if (arg == "--stall") {
            o.stall = std::strtod(value, nullptr);
        } else if (arg == "--rss-at") {
            o.rssAt = std::strtod(value, nullptr);
        } else if (arg == "--bot" && std::string(value) == "greedy") {
            o.bot = shoal::BotKind::Greedy;
        } else if (arg == "--bot" && std::string(value) == "random") {
            o.bot = shoal::BotKind::Random;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && o.seconds > 0 && o.stall > 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: endless_soak [--seed N] [--seconds T] [--bot greedy|random] "
                             "[--stall S] [--rss-at T1]\n");
        return 2;
    }
    resetSession();
    setFixedSeed(o.seed);
    platform::HeadlessRunner runner({640, 1136});
    platform::Stage& stage = runner.stage();
    stage.setFrameInterval(kFrameSeconds);
    runner.setStep(kFrameSeconds);
    prepareDirectGame(640, 1136);
    setCurrentLevelNum(1);
    setEndlessMode(true);
    gameRandom().seed(o.seed);
    // As in the windowed game, which keeps no record of its sounds or host calls.
    const shoal::LogsKept logs(false, false);
    stage.runScene(GameScene::createScene());
    ShoalApp app;

    shoal::Bot bot(o.bot, static_cast<std::uint64_t>(o.seed) * 0x9e3779b97f4a7c15ULL);
    long moves = 0;
    double lastMoveAt = 0;
    double longestWait = 0;
    long long lastTotal = -1;
    int lastScore = -1;
    std::uint64_t lastBoard = 0;
    long rssThen = -1;
    const long frames = static_cast<long>(o.seconds / kFrameSeconds);
    for (long frame = 0; frame < frames; ++frame) {
        bot.beforeFrame(runner, app);
        runner.stepFrames(1);
        const double now = stage.time();
        if (rssThen < 0 && now >= o.rssAt) {
            rssThen = residentKilobytes();
        }
        GameScene* game = shoal::runningGame();
        if (game == nullptr) {
            std::printf("seed %ld: the game screen is gone at %.1f s\n", o.seed, now);
            return 1;
        }
        const GameSceneReader probe(*game);
        const long long total = probe.match().displayScore;
        std::uint64_t board = 0;
        for (const BALL_INFO& cell : probe.match().cells) {
            board = board * 7 + static_cast<std::uint64_t>(cell.color);
        }
        if (total != lastTotal || probe.match().score != lastScore) {
            lastTotal = total;
            lastScore = probe.match().score;
            ++moves;
            lastMoveAt = now;
        } else if (board != lastBoard) {
            lastMoveAt = now; // a new deal
        }
        lastBoard = board;
        longestWait = std::max(longestWait, now - lastMoveAt);
        if (now - lastMoveAt > o.stall) {
            std::printf(
                "seed %ld: STALL at %.1f s, level %d: neither a move nor a deal for %.1f s\n",
                o.seed, now, probe.match().curLevel, now - lastMoveAt);
            return 1;
        }
    }
    const GameSceneReader probe(*shoal::runningGame());
    const long rssEnd = residentKilobytes();
    std::printf("seed %ld: %.0f game-seconds, level %d, total %lld, %ld scoring moves, longest "
                "wait %.1f s; RSS %ld kB at %.0f s, %ld kB at the end (%+ld kB)\n",
                o.seed, stage.time(), probe.match().curLevel,
                static_cast<long long>(probe.match().displayScore), moves, longestWait, rssThen,
                o.rssAt, rssEnd, rssEnd - rssThen);
    return 0;
}
