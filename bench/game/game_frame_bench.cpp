#include "platform/core/draw_list.h"
#include "platform/core/stage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/scaling.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Nearly every row holds two lines already; the first search only counts the swapped lines, every
// later wave clears the rest, so each swap sets off a long chain of removals, falls and refills.
Cells busyBoard()
{
    // Bottom row first; swapping (0,2) with (1,2) completes the two lowest lines.
    const std::string_view rows[] = {"113222", "331444", "555666", "111222",
                                     "333444", "555666", "111222", "333444"};
    Cells cells{};
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            cells[row * kBoardCols + col].color = rows[row][col] - '0';
    return cells;
}

class BusyGame {
public:
    explicit BusyGame(bool particles) : runner({float(kWidth), float(kHeight)}, particles)
    {
        platform::setAssetsDir(SHOAL_ASSETS_DIR);
        resetSession();
        // Endless mode: no level timer that could end the game mid-run.
        setEndlessMode(true);
        recordScreen(kWidth, kHeight);
        setCurrentLevelNum(1);
        gameRandom().seed(1);
        auto scene = std::make_unique<platform::Scene>();
        auto layer = GameScene::create();
        game = layer.get();
        scene->add(std::move(layer));
        runner.stage().runScene(std::move(scene));
    }

    // A drag on the busy board: (0,2) up into row 1.
    void startChain()
    {
        const GameSceneProbe probe(*game);
        BoardState& board = probe.board();
        MatchState& match = probe.match();
        match.cells = busyBoard();
        for (int i = 0; i < kBoardCells; ++i)
            probe.setBallTexture(board.pieces[i], match.cells[i]);
        const platform::Vec2 from = game->cellCenter(0, 2);
        const platform::Vec2 to = game->cellCenter(1, 2);
        runner.touchDown(from.x, from.y);
        runner.stepFrames(1);
        runner.touchUp(to.x, to.y);
    }

    platform::HeadlessRunner runner;
    GameScene* game = nullptr;
};

void BM_GameFrameInBusyCascade(benchmark::State& state)
{
    BusyGame busy(state.range(0) != 0);
    long chains = 0;
    for (auto _ : state) {
        if (const MatchState& match = GameSceneProbe(*busy.game).match();
            match.inputEnabled && !match.reshuffling) {
            state.PauseTiming();
            busy.startChain();
            ++chains;
            state.ResumeTiming();
        }
        busy.runner.stepFrames(1);
        platform::DrawList drawn = busy.runner.drawList();
        benchmark::DoNotOptimize(drawn.size());
    }
    state.counters["chains"] = double(chains);
    state.counters["frames/chain"] = chains ? double(state.iterations()) / double(chains) : 0.0;
}
// Argument: 1 moves the particles, 0 skips them as headless runs may.
BENCHMARK(BM_GameFrameInBusyCascade)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
