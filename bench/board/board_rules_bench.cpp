#include "board/deal.h"
#include "board/lines.h"
#include "board/move_check.h"
#include "board/simulate.h"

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

// One wave after a swap that made a line of three in the bottom row, a row clearer among it:
// search, removal of the whole row in two passes, the drop of every column and the refill with
// its draws at level 20. The board copy is part of each iteration (960 bytes).
void wholeWave(benchmark::State& state)
{
    Cells start = quietBoard();
    start[0].color = 1;
    start[1].color = 1;
    start[1].kind = kKindRowClearer;
    start[2].color = 1;
    rules::Rand48 random(11);
    for (auto _ : state) {
        Cells cells = start;
        CellInts marks{};
        rules::WaveOutcome outcome = rules::runWave(cells, marks, 1, 7, 0, 20, false, random);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(wholeWave);

// A whole chain from the same swap: waves until one removes nothing.
void wholeCascade(benchmark::State& state)
{
    Cells start = quietBoard();
    start[0].color = 1;
    start[1].color = 1;
    start[2].color = 1;
    rules::Rand48 random(13);
    long waves = 0;
    for (auto _ : state) {
        Cells cells = start;
        CellInts marks{};
        int anyLine = 0;
        for (;;) {
            rules::WaveOutcome outcome =
                rules::runWave(cells, marks, 1, 7, anyLine, 20, false, random);
            ++waves;
            if (outcome.refill.longestFall == 0) {
                break;
            }
            ++anyLine;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.counters["waves"] =
        benchmark::Counter(static_cast<double>(waves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(wholeCascade);

} // namespace

BENCHMARK_MAIN();
