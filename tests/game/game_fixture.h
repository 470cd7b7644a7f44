#pragma once

#include "board/ball_info.h"
#include "host/host.h"
#include "platform/core/node.h"
#include "platform/core/stage.h"
#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/scaling.h"
#include "shell/session.h"
#include "shell/shared_state.h"
#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

// A game screen on the headless backend, on a screen that is not the design size so that every
// share and stretch is exercised, seeded so that every run deals the same board.
class GameTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 1280;
    static constexpr double kFrame = 1.0 / 24.0;
    static constexpr long kSeed = 20261223;

    // Every test saves into a folder of its own: a won level writes the progress file, and
    // tests running side by side must neither see each other's wins nor the player's.
    GameTest()
    {
        char pattern[] = "/tmp/shoal-game-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            dataDir = pattern;
            platform::setWritableDir(dataDir + "/");
        }
    }
    ~GameTest() override
    {
        platform::setWritableDir("");
        if (!dataDir.empty())
            std::filesystem::remove_all(dataDir);
    }

    void SetUp() override { startGame(); }

    // A clean start: sound on, level mode, level 1, then a new game screen.
    void startGame(long seed = kSeed)
    {
        resetSession();
        setCurrentLevelNum(1);
        rebuildScreen(seed);
    }

    // A new game screen on a fresh stage, keeping the session (level, endless mode, fish order).
    void rebuildScreen(long seed = kSeed)
    {
        game = nullptr;
        runner.reset();
        runner = std::make_unique<platform::HeadlessRunner>(
            platform::Size{float(kWidth), float(kHeight)});
        platform::setAssetsDir(SHOAL_ASSETS_DIR);
        host::clearCallLog();
        recordScreen(kWidth, kHeight);
        gameRandom().seed(seed);

        auto scene = std::make_unique<platform::Scene>();
        auto layer = GameScene::create();
        game = layer.get();
        scene->add(std::move(layer));
        runner->stage().runScene(std::move(scene));
    }

    // Puts a board from a picture on the screen, every piece showing its cell.
    void setBoard(const Cells& cells)
    {
        probe().match().cells = cells;
        for (int i = 0; i < kBoardCells; ++i)
            probe().setBallTexture(probe().board().pieces[i], cells[i]);
    }

    // A clean start on the board `cells`, one frame on so that the screen has drawn it and
    // takes input.
    void startOn(const Cells& cells, long seed = kSeed)
    {
        startGame(seed);
        setBoard(cells);
        runner->stepFrames(1);
    }

    static int at(int row, int col) { return row * kBoardCols + col; }
    platform::Vec2 centre(int row, int col) const { return game->cellCenter(row, col); }

    void tapCell(int row, int col)
    {
        const platform::Vec2 p = centre(row, col);
        runner->tap(p.x, p.y);
    }
    // A touch from the cell's centre, released `by` points away on the next frame.
    void drag(int row, int col, platform::Vec2 by)
    {
        const platform::Vec2 p = centre(row, col);
        runner->touchDown(p.x, p.y);
        runner->stepFrames(1);
        runner->touchUp(p.x + by.x, p.y + by.y);
    }
    // A drag of one cell towards a neighbour.
    void swapWith(int row, int col, int toRow, int toCol)
    {
        drag(row, col, centre(toRow, toCol) - centre(row, col));
    }

    // Frames until `done` holds, stepping one at a time; -1 if it does not within `limit`.
    int framesUntil(const std::function<bool()>& done, int limit = 24 * 30)
    {
        for (int n = 1; n <= limit; ++n) {
            runner->stepFrames(1);
            if (done())
                return n;
        }
        return -1;
    }

    // The frames a timed step takes at 24 fps: the first frame at or after its time, and one
    // tick for a step of no length.
    static int framesFor(double seconds)
    {
        if (seconds <= 0)
            return 1;
        return int(std::ceil(seconds / kFrame - 1e-6));
    }

    int flyOutCount() const
    {
        int n = 0;
        for (platform::Node* child : game->children())
            n += child->tag() == 100 ? 1 : 0;
        return n;
    }

    // The screen's state and single steps of its chain.
    GameSceneProbe probe() const { return GameSceneProbe(*game); }

    std::unique_ptr<platform::HeadlessRunner> runner;
    GameScene* game = nullptr;
    std::string dataDir;
};
