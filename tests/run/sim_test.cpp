// The bots and their harness: moves worked out on copies of the board, the board watch that the
// monkey relies on, and whole balance runs on one thread and on several.
#include "app/command_line.h"
#include "app/run/bots.h"
#include "app/run/invariants.h"
#include "app/run/run.h"
#include "app/run/scratch_dir.h"
#include "app/run/sim.h"

#include "board/deal.h"
#include "board/move_check.h"
#include "platform/core/sprite.h"
#include "platform/core/storage.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/app.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Random deals with nets and skulls sprinkled in, as later levels have them.
Cells randomBoard(std::mt19937_64& rng)
{
    Cells cells{};
    rules::Rand48 random(static_cast<long>(rng() & 0x7fffffff));
    rules::dealBoard(cells, random);
    for (auto& c : cells) {
        if (rng() % 9 == 0)
            c.locked = 1;
        if (rng() % 13 == 0)
            c.color = kColorSkull;
    }
    return cells;
}

TEST(BotMoves, AgreeWithTheGamesMoveTestAndLeaveTheSharedGeneratorAlone)
{
    std::mt19937_64 rng(11);
    int boardsWithMoves = 0;
    for (int n = 0; n < 300; ++n) {
        Cells cells = randomBoard(rng);
        gameRandom().seed(99);
        const std::vector<shoal::BotMove> moves = shoal::candidateMoves(cells);
        EXPECT_EQ(gameRandom(), rules::Rand48(99))
            << "board " << n << ": the bot drew from the game's stream";

        Cells copy = cells;
        EXPECT_EQ(!moves.empty(), rules::isExistMove(copy)) << "board " << n;
        boardsWithMoves += !moves.empty();
        for (const auto& m : moves) {
            EXPECT_GT(m.removed, 0);
            EXPECT_FALSE(cells[m.from].locked || cells[m.to].locked);
        }
    }
    // The sample must hold both kinds of board for the agreement to mean anything.
    EXPECT_GT(boardsWithMoves, 0);
    EXPECT_LT(boardsWithMoves, 300);
}

TEST(BotMoves, PinataIsFiredAtTheColourThatClearsMost)
{
    // No line anywhere; colour 3 fills half the board.
    const int rows[2][kBoardCols] = {{3, 1, 3, 2, 3, 4}, {5, 3, 6, 3, 1, 3}};
    Cells cells{};
    for (int k = 0; k < kBoardCells; ++k)
        cells[k].color = rows[k / kBoardCols % 2][k % kBoardCols];
    cells[0].color = kColorPinata;
    cells[0].kind = kKindPinata;

    const auto moves = shoal::candidateMoves(cells);
    const shoal::BotMove* best = nullptr;
    int pinataColours = 0;
    for (const auto& m : moves) {
        if (!m.pinata)
            continue;
        ++pinataColours;
        EXPECT_EQ(m.from, 0);
        if (!best || m.removed > best->removed)
            best = &m;
    }
    EXPECT_EQ(pinataColours, 6);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(cells[best->to].color, 3);
    // The pinata itself and the 23 other pieces of colour 3.
    EXPECT_EQ(best->removed, 24);
}

// A game screen started directly, as the bots start theirs.
class DirectGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        runner_ = std::make_unique<platform::HeadlessRunner>();
        runner_->stage().setFrameInterval(1.0 / 24);
        prepareDirectGame(640, 1136);
        setCurrentLevelNum(1);
        gameRandom().seed(5);
        runner_->stage().runScene(GameScene::createScene());
        game_ = dynamic_cast<GameScene*>(runner_->stage().runningScene()->children().front());
        ASSERT_NE(game_, nullptr);
    }

    // The first complaint within `frames` frames, or "".
    std::string watchFor(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            runner_->stepFrames(1);
            if (std::string s = watch_.check(runner_->stage()); !s.empty())
                return s;
        }
        return "";
    }

    std::unique_ptr<platform::HeadlessRunner> runner_;
    GameScene* game_ = nullptr;
    shoal::BoardWatch watch_;
};

TEST_F(DirectGame, BoardWatchIsQuietOnAnUntouchedBoard)
{
    EXPECT_EQ(watchFor(72), "");
}

struct Breakage {
    const char* name;
    std::function<void(GameScene&)> breakIt;
    const char* complaint;
};

void PrintTo(const Breakage& b, std::ostream* os)
{
    *os << b.name;
}

class BoardWatchCatches : public DirectGame, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BoardWatchCatches, EachBrokenPromise)
{
    ASSERT_EQ(watchFor(2), "");
    GetParam().breakIt(*game_);
    const std::string complaint = watchFor(48);
    EXPECT_NE(complaint.find(GetParam().complaint), std::string::npos) << "got: " << complaint;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardWatchCatches,
    ::testing::Values(
        Breakage{"EmptyCell", [](GameScene& g) { GameSceneProbe(g).match().cells[17].color = 0; },
                 "cell 17 holds colour 0"},
        Breakage{"UnknownKind", [](GameScene& g) { GameSceneProbe(g).match().cells[3].kind = 7; },
                 "cell 3 holds kind 7"},
        Breakage{"PieceOffItsCell",
                 [](GameScene& g) {
                     GameSceneProbe(g).board().pieces[9]->setPosition(g.cellCenter(1, 3) +
                                                                      platform::Vec2{0, 30});
                 },
                 "piece 9 stands at"},
        Breakage{"SwappedPieces",
                 [](GameScene& g) {
                     std::swap(GameSceneProbe(g).board().pieces[0],
                               GameSceneProbe(g).board().pieces[1]);
                 },
                 "piece 0 stands at"},
        Breakage{"FlyOutLeftBehind",
                 [](GameScene& g) { g.addChild(platform::Sprite::createEmpty(), 10, 100); },
                 "a fly-out made at"}),
    [](const auto& info) { return std::string(info.param.name); });

class SimRun : public ::testing::Test {
protected:
    // stdout of `shoal sim ...` and its exit code.
    std::pair<int, std::string> sim(std::vector<std::string> args)
    {
        args.insert(args.begin(), "sim");
        shoal::CommandLine command;
        if (const auto exitCode = shoal::parseCommandLine(args, command))
            return {*exitCode, ""};
        EXPECT_EQ(command.mode, shoal::Mode::Sim);
        ::testing::internal::CaptureStdout();
        const int code = shoal::runSim(command.sim);
        return {code, ::testing::internal::GetCapturedStdout()};
    }

    // The table without its last line, which carries the wall-clock rate.
    static std::string table(const std::string& out)
    {
        return out.substr(0, out.rfind("simulated"));
    }
};

TEST_F(SimRun, GreedyBotWinsLevelOneAndJobsChangeNothingButTheSpeed)
{
    const auto [code, one] =
        sim({"--levels", "1-2", "--games", "2", "--bot", "greedy", "--seed", "5"});
    ASSERT_EQ(code, 0);
    std::istringstream rows(table(one));
    std::string header;
    std::getline(rows, header);
    EXPECT_NE(header.find("win rate"), std::string::npos);
    int level = 0, games = 0, wins = 0;
    rows >> level >> games >> wins;
    EXPECT_EQ(level, 1);
    EXPECT_EQ(games, 2);
    // Level 1 asks 4000 points in 60 s; taking the best line every time gets there.
    EXPECT_EQ(wins, 2);
    EXPECT_NE(one.find("game seconds per wall second"), std::string::npos);

    const auto [code3, three] =
        sim({"--levels", "1-2", "--games", "2", "--bot", "greedy", "--seed", "5", "--jobs", "3"});
    ASSERT_EQ(code3, 0);
    EXPECT_EQ(table(three), table(one));

    const auto [codeOther, other] =
        sim({"--levels", "1-2", "--games", "2", "--bot", "random", "--seed", "5"});
    ASSERT_EQ(codeOther, 0);
    EXPECT_NE(table(other), table(one));
}

// The greedy and random bots play on the match alone; through the game screen the same games end
// the same way, to the frame and the point: bots, levels with skulls (from 6) and nets (from 8),
// a player's pace and a landscape screen.
TEST(SimGames, OnTheMatchAloneAsThroughTheScreen)
{
    struct Case {
        shoal::BotKind bot;
        int level;
        double think;
        shoal::ScreenSize size;
    };
    const Case cases[] = {{shoal::BotKind::Greedy, 1, 0, {640, 1136}},
                          {shoal::BotKind::Random, 9, 0.5, {640, 1136}},
                          {shoal::BotKind::Greedy, 14, 0, {1280, 720}},
                          {shoal::BotKind::Random, 52, 0, {540, 960}}};
    ShoalApp app;
    for (const Case& c : cases) {
        shoal::SimOptions o;
        o.bot = c.bot;
        o.think = c.think;
        o.size = c.size;
        o.seed = 5;
        o.seconds = 120;
        // Each game saves its win into a folder of its own, as nobody else's progress file
        // may raise the rating it reads back.
        auto play = [&](int game, bool throughScreen) {
            const shoal::ScratchDataDir dir;
            platform::setWritableDir(dir.path());
            o.throughScreen = throughScreen;
            return shoal::playGame(o, c.level, game, app);
        };
        for (int game = 0; game < 2; ++game) {
            const shoal::GameOutcome alone = play(game, false);
            const shoal::GameOutcome screen = play(game, true);
            const std::string which =
                "level " + std::to_string(c.level) + " game " + std::to_string(game);
            EXPECT_EQ(alone.won, screen.won) << which;
            EXPECT_EQ(alone.rating, screen.rating) << which;
            EXPECT_EQ(alone.seconds, screen.seconds) << which;
            EXPECT_EQ(alone.finalScore, screen.finalScore) << which;
            EXPECT_EQ(alone.simulated, screen.simulated) << which;
            EXPECT_GT(alone.finalScore, 0) << which << ": the bot never scored";
        }
    }
}

// Four minutes of game time of touches anywhere: buttons, drawer, help, menus, background.
TEST_F(SimRun, MonkeySoakKeepsTheBoardsPromises)
{
    ::testing::internal::CaptureStderr();
    const auto [code, out] = sim(
        {"--levels", "1-2", "--games", "2", "--bot", "monkey", "--seconds", "60", "--seed", "3"});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(out.find("simulated 240.0 game seconds"), std::string::npos) << out;
}

// Games in which the monkey once caught the board breaking its promises: a replay while a
// cascade played on under the pause menu (the old chain then swapped back a cell the new game
// never chose, past the board's first cell), a replay while pieces were moving, and a fall
// whose last step was due in the frame that started the next wave.
class MonkeyRegression : public SimRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(MonkeyRegression, GameKeepsTheBoardsPromises)
{
    const std::string levelAndSeed = GetParam();
    const std::string level = levelAndSeed.substr(0, levelAndSeed.find(' '));
    const std::string seed = levelAndSeed.substr(levelAndSeed.find(' ') + 1);
    ::testing::internal::CaptureStderr();
    const auto [code, out] = sim(
        {"--levels", level + "-" + level, "--games", "1", "--bot", "monkey", "--game-seed", seed});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err << out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyRegression,
                         ::testing::Values("3 1062666343", "1 1022032700", "2 685401159"));

// Scratch folders of killed balance runs are removed at the next start, and only those.
TEST(ScratchDataDir, StaleFoldersOfDeadProcessesAreRemovedAndNothingElse)
{
    namespace fs = std::filesystem;
    const shoal::ScratchDataDir base(fs::temp_directory_path());
    ASSERT_FALSE(base.path().empty());
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);

    const fs::path root = base.path();
    const fs::path killed = root / ("shoal-sim-" + std::to_string(dead) + "-a1b2c3");
    const fs::path live = root / ("shoal-sim-" + std::to_string(getpid()) + "-d4e5f6");
    const fs::path unnamed = root / "shoal-sim-x9y8z7";
    const fs::path other = root / "somebody-elses";
    for (const fs::path& p : {killed, live, unnamed, other})
        fs::create_directories(p / "inner");
    std::ofstream(killed / "\\gameInfo.txt") << "x";
    const shoal::ScratchDataDir own(root);
    ASSERT_NE(own.path().find("shoal-sim-" + std::to_string(getpid()) + "-"), std::string::npos);

    EXPECT_EQ(shoal::removeStaleScratchDirs(root), 1);
    EXPECT_FALSE(fs::exists(killed));
    for (const fs::path& p : {live, unnamed, other, fs::path(own.path())})
        EXPECT_TRUE(fs::exists(p)) << p;
}

} // namespace
