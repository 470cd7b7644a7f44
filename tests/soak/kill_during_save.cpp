// Kills copies of the game at random moments while its game screen wins level after level,
// and checks what each kill leaves behind: the progress file is always a whole file that some
// save wrote, never older than the one read before, and once the next copy has started no
// temporary file is left beside it.
//
//   kill_during_save [--kills N] [--seed S]      the check (a fresh folder under $TMPDIR)
//   kill_during_save --win DIR                    a child: wins level after level until killed
//   kill_during_save --start DIR                  a child: starts as the game does, then exits
//   kill_during_save --files [--kills N] [--seed S]   the same for settings.ini and the scores
//   kill_during_save --write-files DIR            a child: saves both files until killed

#include "app/run/fresh_start.h"
#include "app/run/state_dump.h"
#include "app/settings.h"
#include "platform/core/stage.h"
#include "platform/core/storage.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/endless_scores.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Win number w (from 0) wins level w % 99 + 1, with three skulls in even rounds of the 99
// levels and one in odd rounds, so that every round writes files unlike the round before.
int levelOfWin(long w)
{
    return static_cast<int>(w % kLevelCount) + 1;
}

float timeLeftForWin(long w)
{
    return (w / kLevelCount) % 2 == 0 ? 90.0f : 30.0f;
}

// The records after `wins` wins, as the game's level flow leaves them.
void modelWin(long w)
{
    LEVEL_INFO* records = getLevelInfo();
    const int index = levelOfWin(w) - 1;
    records[index].rating = (w / kLevelCount) % 2 == 0 ? 3 : 1;
    records[index].levelScore = 0; // each win books exactly the target
    if (index + 1 < kLevelCount) {
        records[index + 1].unlocked = 1;
    }
}

// The number of wins (at least `from`) after which the file is `bytes`; -1 for none.
long winsFor(const std::vector<unsigned char>& bytes, long from)
{
    constexpr long kSearch = 200000;
    if (bytes.size() != static_cast<std::size_t>(kProgressFileBytes)) {
        return -1;
    }
    initLevel_Info();
    for (long w = 0; w < from; ++w) {
        modelWin(w);
    }
    for (long w = from; w < from + kSearch; ++w) {
        const ProgressImage image = progressFileImage();
        if (std::equal(image.begin(), image.end(), bytes.begin())) {
            return w;
        }
        modelWin(w);
    }
    return -1;
}

Bytes readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The parent learns on this descriptor that the child has started, so that its kills land in
// the saves whatever the start-up costs (much more under the sanitizers).
constexpr int kReadyFd = 3;

int win(const std::string& dir)
{
    resetSession();
    const shoal::LogsKept logs(false, false);
    platform::HeadlessRunner runner({640, 1136});
    prepareDirectGame(640, 1136);
    platform::setWritableDir(dir);
    long wins = 0;
    if (loadGameInfo()) {
        wins = winsFor(readFile(gameInfoPath()), 0);
        if (wins < 0) {
            return 1;
        }
    }
    // As the main menu does; the game itself draws every colour from this one generator.
    gameRandom().seed(wins);
    const char ready = 1;
    if (::write(kReadyFd, &ready, 1) != 1) {
        return 1;
    }
    ::close(kReadyFd);
    setEndlessMode(false);
    for (;; ++wins) {
        const int level = levelOfWin(wins);
        GameScene* game = shoal::runningGame();
        if (game == nullptr || GameSceneProbe(*game).match().curLevel != level) {
            setCurrentLevelNum(level);
            runner.stage().runScene(GameScene::createScene());
            runner.stepFrames(1);
            game = shoal::runningGame();
        }
        // The end of a cascade that reaches the target with this much time left.
        GameSceneProbe probe(*game);
        probe.match().timeLeftPercent = timeLeftForWin(wins);
        probe.match().score = getCurLevelScore(level);
        probe.bookScore();
    }
}

int start(const std::string& dir)
{
    platform::setWritableDir(dir);
    if (!loadGameInfo()) {
        initLevel_Info();
    }
    loadEndlessRuns();
    std::string problem;
    shoal::readSettings(dir + "/settings.ini", problem);
    return problem.empty() ? 0 : 1;
}

// Save n writes settings.ini with a window n points wider than 100 and ends an endless run of
// n points: both files only ever grow, so an older one after a kill shows.
int writeFiles(const std::string& dir)
{
    platform::setWritableDir(dir);
    const std::string settings = dir + "/settings.ini";
    std::string problem;
    int n = shoal::readSettings(settings, problem).width.value_or(100) - 100;
    const char ready = 1;
    if (!problem.empty() || ::write(kReadyFd, &ready, 1) != 1) {
        return 1;
    }
    ::close(kReadyFd);
    for (++n; n < 8000; ++n) {
        shoal::Settings s;
        s.width = 100 + n;
        s.height = 200;
        if (!shoal::writeSettings(settings, s, problem) || !recordEndlessRun(n, 1)) {
            return 1;
        }
    }
    return 0;
}

// Starts a child; with `waitUntilReady`, returns once the child says it has started.
pid_t spawn(const char* mode, const fs::path& dir, bool waitUntilReady)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (fds[1] != kReadyFd) {
            ::dup2(fds[1], kReadyFd);
            ::close(fds[1]);
        }
        ::execl("/proc/self/exe", "kill_during_save", mode, dir.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (waitUntilReady) {
        char ready = 0;
        while (::read(fds[0], &ready, 1) < 0 && errno == EINTR) {
        }
    }
    ::close(fds[0]);
    return child;
}

// Under the sanitizers a child takes several times as long to reach its first save: with the
// plain build's window, on a loaded machine, every kill could land before any win was saved.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLongestWaitMicroseconds = 60000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kLongestWaitMicroseconds = 60000;
#else
constexpr int kLongestWaitMicroseconds = 12000;
#endif
#else
constexpr int kLongestWaitMicroseconds = 12000;
#endif

int check(int kills, unsigned seed)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/shoal-kill-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    const fs::path data = root / "data";
    fs::create_directories(data);
    const fs::path file = data / "\\gameInfo.txt";

    std::mt19937 random(seed);
    // Up to a few saves' time after the start: some kills land before the first save, most
    // inside one.
    std::uniform_int_distribution<int> wait(0, kLongestWaitMicroseconds);
    long lastWins = 0;
    long leftBehind = 0;
    int failures = 0;
    for (int k = 0; k < kills && failures < 5; ++k) {
        const pid_t child = spawn("--win", data, true);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path() != file) {
                ++leftBehind;
            }
        }
        if (!fs::exists(file)) {
            if (lastWins != 0) {
                std::fprintf(stderr, "kill %d: the progress file is gone\n", k);
                ++failures;
            }
            continue;
        }
        const Bytes bytes = readFile(file);
        const long wins = winsFor(bytes, lastWins);
        if (wins < 0) {
            std::fprintf(stderr,
                         "kill %d: the file (%zu bytes) is no whole save from %ld wins on\n", k,
                         bytes.size(), lastWins);
            ++failures;
            continue;
        }
        lastWins = std::max(lastWins, wins);
    }

    // The next start sweeps what the killed saves left.
    const pid_t next = spawn("--start", data, false);
    int status = 0;
    ::waitpid(next, &status, 0);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path() != file) {
            after.push_back(entry.path().filename().string());
        }
    }
    for (const auto& name : after) {
        std::fprintf(stderr, "left after the next start: %s\n", name.c_str());
        ++failures;
    }
    std::printf("kills: %d, wins saved by the end: %ld, temporary files seen between kills: %ld, "
                "left after the next start: %zu, faults: %d\n",
                kills, lastWins, leftBehind, after.size(), failures);
    if (failures == 0) {
        fs::remove_all(root);
    } else {
        std::fprintf(stderr, "kept for a look: %s\n", root.c_str());
    }
    return failures == 0 && lastWins > 0 ? 0 : 1;
}

// Kills a child that saves settings.ini and the scores file one after the other, again and
// again: each file is a whole file that some save wrote, never older than before the kill,
// and the next start leaves no temporary file.
int checkFiles(int kills, unsigned seed)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/shoal-kill-files-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path data = pattern;
    const std::string settings = (data / "settings.ini").string();
    const fs::path scores = data / "scores";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wait(0, kLongestWaitMicroseconds);
    int lastWidth = 0;
    std::int64_t lastBest = 0;
    long leftBehind = 0;
    int failures = 0;
    for (int k = 0; k < kills && failures < 5; ++k) {
        const pid_t child = spawn("--write-files", data, true);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (const auto& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            leftBehind += name != "settings.ini" && name != "scores";
        }
        if (!fs::exists(settings)) {
            continue;
        }
        std::string problem;
        const int width = shoal::readSettings(settings, problem).width.value_or(0);
        // A child killed between its first two saves leaves settings.ini and no table yet.
        const bool noTableYet = lastBest == 0 && !fs::exists(scores);
        std::vector<EndlessRun> runs;
        const Bytes table = noTableYet ? Bytes{} : readFile(scores);
        const bool whole =
            noTableYet || parseEndlessRuns(std::string(table.begin(), table.end()), runs);
        if (!problem.empty() || width < lastWidth || !whole ||
            (!noTableYet && (runs.empty() || runs.front().score < lastBest))) {
            std::fprintf(stderr,
                         "kill %d: %s; window %d after %d; table %s, best %lld after %lld\n", k,
                         problem.empty() ? "settings whole" : problem.c_str(), width, lastWidth,
                         whole ? "whole" : "damaged",
                         runs.empty() ? 0LL : static_cast<long long>(runs.front().score),
                         static_cast<long long>(lastBest));
            ++failures;
            continue;
        }
        lastWidth = width;
        lastBest = noTableYet ? 0 : runs.front().score;
    }
    const pid_t next = spawn("--start", data, false);
    int status = 0;
    ::waitpid(next, &status, 0);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name != "settings.ini" && name != "scores") {
            std::fprintf(stderr, "left after the next start: %s\n", name.c_str());
            after.push_back(name);
            ++failures;
        }
    }
    std::printf("kills: %d, saves of both files by the end: %d, temporary files seen between "
                "kills: %ld, left after the next start: %zu, faults: %d\n",
                kills, lastWidth - 100, leftBehind, after.size(), failures);
    if (failures == 0) {
        fs::remove_all(data);
    } else {
        std::fprintf(stderr, "kept for a look: %s\n", data.c_str());
    }
    return failures == 0 && lastWidth > 100 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--win") {
        return win(args[1]);
    }
    if (args.size() == 2 && args[0] == "--start") {
        return start(args[1]);
    }
    if (args.size() == 2 && args[0] == "--write-files") {
        return writeFiles(args[1]);
    }
    const bool files = !args.empty() && args[0] == "--files";
    int kills = 100;
    unsigned seed = 1;
    for (std::size_t i = files ? 1 : 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--kills") {
            kills = std::atoi(args[i + 1].c_str());
        } else if (args[i] == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(args[i + 1].c_str(), nullptr, 10));
        }
    }
    return files ? checkFiles(kills, seed) : check(kills, seed);
}
