#include "board/deal.h"
#include "board/lines.h"
#include "board/match_model.h"
#include "board/move_check.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Rows of six different fish shifted by three from row to row: no swap makes a line, so the
// move test has to try every pair.
Cells quietBoard()
{
    Cells cells{};
    for (int i = 0; i < kBoardCells; ++i) {
        const int row = i / kBoardCols;
        const int col = i % kBoardCols;
        cells[i].color = (col + 3 * (row % 2)) % 6 + 1;
    }
    return cells;
}

void isExistMoveWithNoMove(benchmark::State& state)
{
    Cells cells = quietBoard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::isExistMove(cells));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(isExistMoveWithNoMove);

void isExistMoveOnDealtBoards(benchmark::State& state)
{
    rules::Rand48 random(2024);
    std::array<Cells, 64> boards{};
    for (Cells& cells : boards) {
        rules::dealBoard(cells, random);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules::isExistMove(boards[next++ % boards.size()]));
    }
}
BENCHMARK(isExistMoveOnDealtBoards);

void dealBoard(benchmark::State& state)
{
    rules::Rand48 random(7);
    Cells cells{};
    for (auto _ : state) {
        rules::dealBoard(cells, random);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(dealBoard);

MatchLevels benchLevels()
{
    return {[](int) { return std::int32_t{40000}; }, [](int) { return 100.0f; }, 99};
}

// Counts the waves of a chain and tells when it has ended.
struct ChainWatch : MatchListener {
    long waves = 0;
    bool ended = false;
    void waveCarriedOut(const rules::WaveResult&) override { ++waves; }
    void chainEnded() override { ended = true; }
};

// One wave after a swap that made a line of three in the bottom row, a row clearer among it:
// search, removal of the whole row in two passes, the drop of every column and the refill with
// its draws at level 20. The match is made anew for each iteration.
void wholeWave(benchmark::State& state)
{
    Cells start = quietBoard();
    start[0].color = 1;
    start[1].color = 1;
    start[1].kind = kKindRowClearer;
    start[2].color = 1;
    rules::Rand48 random(11);
    for (auto _ : state) {
        Match match(benchLevels(), false, 20, random, nullptr);
        match.state().cells = start;
        match.state().selectedIndex = 1;
        match.state().targetIndex = 7;
        match.calcRemoveBalls(0);
        benchmark::DoNotOptimize(match.state());
    }
}
BENCHMARK(wholeWave);

// A whole chain from the same swap, as the match times it frame by frame: waves until one
// removes nothing, and the end of the chain.
void wholeCascade(benchmark::State& state)
{
    Cells start = quietBoard();
    start[0].color = 1;
    start[1].color = 1;
    start[2].color = 1;
    rules::Rand48 random(13);
    long waves = 0;
    for (auto _ : state) {
        ChainWatch watch;
        Match match(benchLevels(), false, 20, random, &watch);
        match.state().cells = start;
        match.state().selectedIndex = 1;
        match.state().targetIndex = 7;
        match.removeBalls();
        while (!watch.ended)
            match.advance(1.0 / 24);
        waves += watch.waves;
        benchmark::DoNotOptimize(match.state());
    }
    state.counters["waves"] =
        benchmark::Counter(static_cast<double>(waves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(wholeCascade);

} // namespace

BENCHMARK_MAIN();
