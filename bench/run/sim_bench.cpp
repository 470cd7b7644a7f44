// How fast the bots play: game seconds simulated per wall second, the greedy bot on level 1,
// one core. The goal is at least 1000. The greedy bot also plays on four threads side by side,
// as `shoal sim --jobs 4` does, for what the sessions in one process get done together. The
// greedy and random bots play on the match alone, as the sim plays them; *Screen plays the same
// games through the game screen.
#include "app/run/sim.h"

#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"
#include "shell/app.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void usePicturesOfThisBuild()
{
    std::error_code ec;
    if (!std::getenv("SHOAL_ASSETS_DIR") && std::filesystem::is_directory(SHOAL_BENCH_ASSETS, ec))
        platform::setAssetsDir(std::string(SHOAL_BENCH_ASSETS) + "/");
}

void playLevels(benchmark::State& state, shoal::BotKind bot, int level, bool throughScreen = false)
{
    usePicturesOfThisBuild();
    // As the sim does: the progress file written after every win goes to memory, not a disk.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    const std::filesystem::path data = base / ("shoal-bench-" + std::to_string(getpid()) + "-" +
                                               std::to_string(state.thread_index()));
    std::filesystem::create_directories(data);
    platform::setWritableDir(data.string());

    static ShoalApp program;
    // Each thread its own copy, as each thread of a balance run has.
    ShoalApp app = program;
    shoal::SimOptions options;
    options.bot = bot;
    options.seed = 1;
    options.throughScreen = throughScreen;
    double simulated = 0;
    int game = 0;
    for (auto _ : state) {
        const shoal::GameOutcome g = shoal::playGame(options, level, game++, app);
        simulated += g.simulated;
        benchmark::DoNotOptimize(g.finalScore);
    }
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["game_s_per_game"] =
        benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

void GreedyLevel1(benchmark::State& state)
{
    playLevels(state, shoal::BotKind::Greedy, 1);
}
void RandomLevel1(benchmark::State& state)
{
    playLevels(state, shoal::BotKind::Random, 1);
}
void GreedyLevel1Screen(benchmark::State& state)
{
    playLevels(state, shoal::BotKind::Greedy, 1, true);
}
void MonkeyLevel1(benchmark::State& state)
{
    playLevels(state, shoal::BotKind::Monkey, 1);
}

// Wall time, not CPU time: the figure is what a balance run on one core gets done.
BENCHMARK(GreedyLevel1)
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GreedyLevel1Screen)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomLevel1)->UseRealTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(MonkeyLevel1)->UseRealTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
