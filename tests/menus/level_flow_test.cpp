#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "screens/menus/main_menu.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LevelFlowTest : public ScreenTest {
protected:
    void play(int level, bool endless = false)
    {
        initLevel_Info();
        setEndlessMode(endless);
        setCurrentLevelNum(level);
        show(GameScene::createScene());
        game = screen<GameScene>();
        ASSERT_NE(game, nullptr);
        // The bar moves once the first fly-out has landed; most cases start after that.
        probe().level().scoreBarFrozen = false;
        // Stand-in pictures are all one size; give the bar room for the marker to travel.
        probe().nodes().scoreBarFrame->setContentSize({500, 30});
        probe().nodes().scoreMarker->setContentSize({40, 40});
        platform::Stage::get().audio().clearLog();
        host::clearCallLog();
    }

    // The end of a cascade that brought the score to `newScore`.
    void endCascadeAt(int newScore)
    {
        probe().match().score = newScore;
        probe().bookScore();
    }

    // The marker's place along the bar: 460 points of travel on a 640-wide screen.
    float markerXFor(float ratio) const { return probe().nodes().scoreMarkerHome.x + ratio * 460; }

    bool progressFileWritten() const { return std::filesystem::exists(gameInfoPath()); }

    GameSceneProbe probe() const { return GameSceneProbe(*game); }

    GameScene* game = nullptr;
};

TEST_F(LevelFlowTest, WinningCarriesTheExcessIntoTheNextLevel)
{
    play(1);
    endCascadeAt(3900);
    EXPECT_EQ(probe().match().curLevel, 1);
    EXPECT_FLOAT_EQ(probe().nodes().scoreBar->percentage(), 3900 / 4000.0f * 100);
    EXPECT_FLOAT_EQ(probe().nodes().scoreMarker->position().x, markerXFor(3900 / 4000.0f));

    probe().match().timeLeftPercent = 90;
    probe().match().levelElapsed = 6;
    endCascadeAt(4600);
    EXPECT_EQ(probe().match().curLevel, 2);
    EXPECT_EQ(probe().match().score, 600);
    EXPECT_EQ(probe().match().displayScore, 600);
    EXPECT_EQ(probe().match().levelElapsed, 0);
    EXPECT_FLOAT_EQ(probe().nodes().scoreBar->percentage(), 10);
    EXPECT_FLOAT_EQ(probe().nodes().scoreMarker->position().x, markerXFor(0.1f));
    EXPECT_EQ(probe().nodes().scoreMarker->position().y, probe().nodes().scoreMarkerHome.y);

    EXPECT_EQ(g_level_info()[0].rating, 3);
    EXPECT_EQ(g_level_info()[0].levelScore, 600);
    EXPECT_EQ(g_level_info()[1].unlocked, 1);
    ASSERT_EQ(hostCallCount("onSubmitScore"), 1);
    EXPECT_EQ(host::callLog().front().arg, 3);
    ASSERT_TRUE(progressFileWritten());
    EXPECT_EQ(std::filesystem::file_size(gameInfoPath()), 891u);
    EXPECT_EQ(probe().nodes().levelTensDigit->pictureName(), "num_blank.png");
    EXPECT_EQ(probe().nodes().levelUnitsDigit->pictureName(), "num_02.png");
}

// The total over all 99 records goes to the host after the record is updated and before the
// file is written.
TEST_F(LevelFlowTest, SubmissionFollowsTheRecordAndPrecedesTheFile)
{
    struct Seen {
        std::optional<int> total;
        int ratingOfWonLevel;
        bool fileThere;
    };
    class Watching : public host::HostBridge {
    public:
        explicit Watching(std::vector<Seen>& out) : out_(out) {}
        void callStatic(const char*, const char*, std::optional<int> arg) override
        {
            out_.push_back(
                {arg, g_level_info()[4].rating, std::filesystem::exists(gameInfoPath())});
        }

    private:
        std::vector<Seen>& out_;
    };
    play(5);
    g_level_info()[0].rating = 3;
    g_level_info()[97].rating = 2;
    g_level_info()[98].rating = 1;
    g_level_info()[4].rating = 1;
    std::vector<Seen> seen;
    host::setBridge(std::make_unique<Watching>(seen));
    probe().match().timeLeftPercent = 50;
    endCascadeAt(12000);
    host::setBridge(nullptr);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].total, 3 + 2 + 1 + 2);
    EXPECT_EQ(seen[0].ratingOfWonLevel, 2);
    EXPECT_FALSE(seen[0].fileThere);
    EXPECT_TRUE(progressFileWritten());
}

TEST_F(LevelFlowTest, OneLevelPerCascadeAtMost)
{
    play(1);
    endCascadeAt(4000 + 6000 + 100);
    EXPECT_EQ(probe().match().curLevel, 2);
    EXPECT_EQ(probe().match().score, 6100);
    EXPECT_EQ(probe().match().displayScore, 6100);
    endCascadeAt(probe().match().score);
    EXPECT_EQ(probe().match().curLevel, 3);
    EXPECT_EQ(probe().match().score, 100);
}

TEST_F(LevelFlowTest, FrozenBarStaysWhileTheScoreIsBooked)
{
    play(1);
    probe().level().scoreBarFrozen = true;
    endCascadeAt(2000);
    EXPECT_EQ(probe().match().displayScore, 2000);
    EXPECT_EQ(probe().nodes().scoreBar->percentage(), 0);
    EXPECT_EQ(probe().nodes().scoreMarker->position(), probe().nodes().scoreMarkerHome);
}

TEST_F(LevelFlowTest, RatingFollowsTheShareOfTimeLeft)
{
    struct Case {
        float percentLeft;
        int rating;
    };
    // The share is held as a float: exactly 80 % beats 0.8, exactly 45 % and 20 % fall short.
    const Case cases[] = {{100, 3}, {81, 3}, {80, 3}, {79, 2}, {46, 2},  {45, 1},
                          {44, 1},  {21, 1}, {20, 1}, {19, 0}, {0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentLeft);
        play(4);
        g_level_info()[3].rating = 2; // a better or worse earlier win is overwritten
        probe().match().timeLeftPercent = c.percentLeft;
        endCascadeAt(10000);
        EXPECT_EQ(g_level_info()[3].rating, c.rating);
        ASSERT_EQ(hostCallCount("onSubmitScore"), 1);
        EXPECT_EQ(host::callLog().front().arg, c.rating);
    }
}

// A win that cannot be saved says so on screen, once; the progress stays in memory, and a
// trip to the main menu does not read the old file over it.
TEST_F(LevelFlowTest, UnsavedWinShowsANoticeOnceAndStaysInMemory)
{
    play(1);
    std::filesystem::create_directory(gameInfoPath()); // nothing can replace a folder
    probe().match().timeLeftPercent = 90;
    endCascadeAt(4000);
    ASSERT_NE(probe().nodes().noticeLabel, nullptr);
    EXPECT_TRUE(probe().nodes().noticeLabel->visible());
    EXPECT_EQ(probe().nodes().noticeLabel->text(), "PROGRESS NOT SAVED");
    runner.stepSeconds(3);
    EXPECT_FALSE(probe().nodes().noticeLabel->visible());

    endCascadeAt(6000);
    EXPECT_EQ(probe().match().curLevel, 3);
    EXPECT_FALSE(probe().nodes().noticeLabel->visible());
    EXPECT_TRUE(loadGameInfo());
    EXPECT_EQ(g_level_info()[0].rating, 3);
    EXPECT_EQ(g_level_info()[2].unlocked, 1);
    EXPECT_TRUE(std::filesystem::is_directory(gameInfoPath()));
}

// A damaged progress file may hold any rating; the total sent to the leaderboard counts each
// within 0 to 3 and cannot overflow, while the file keeps the damaged values as they are.
TEST_F(LevelFlowTest, DamagedRatingsAreSubmittedWithinTheirRange)
{
    play(1);
    g_level_info()[5].rating = INT32_MAX;
    g_level_info()[6].rating = INT32_MAX;
    g_level_info()[7].rating = -5;
    probe().match().timeLeftPercent = 90;
    endCascadeAt(4000);
    ASSERT_EQ(hostCallCount("onSubmitScore"), 1);
    EXPECT_EQ(host::callLog().front().arg, 3 + 3 + 3);
    EXPECT_EQ(g_level_info()[5].rating, INT32_MAX);
}

TEST_F(LevelFlowTest, LevelDigitsFollowTheDisplayRule)
{
    struct Case {
        int level;
        const char* tens;
        const char* units;
        float unitsX;
    };
    const Case cases[] = {{7, "num_blank.png", "num_07.png", 44},
                          {10, "num_01.png", "num_00.png", 66},
                          {23, "num_02.png", "num_03.png", 66},
                          {99, "num_09.png", "num_09.png", 66}};
    play(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        probe().showLevelNumber(c.level);
        EXPECT_EQ(probe().nodes().levelTensDigit->pictureName(), c.tens);
        EXPECT_EQ(probe().nodes().levelUnitsDigit->pictureName(), c.units);
        EXPECT_EQ(probe().nodes().levelUnitsDigit->position(), (platform::Vec2{c.unitsX, 28}));
        EXPECT_EQ(probe().nodes().levelUnitsDigit->parent(), probe().nodes().levelTensDigit);
    }
}

TEST_F(LevelFlowTest, WinningLevelSevenPulsesTheDigitsToLevelEight)
{
    play(7);
    endCascadeAt(16000);
    EXPECT_EQ(probe().nodes().levelTensDigit->pictureName(), "num_blank.png");
    EXPECT_EQ(probe().nodes().levelUnitsDigit->pictureName(), "num_08.png");
    EXPECT_EQ(probe().nodes().levelUnitsDigit->position(), (platform::Vec2{44, 28}));
    const platform::Vec2 scale = game->pieceScale();
    runner.stepSeconds(0.25);
    EXPECT_FLOAT_EQ(probe().nodes().levelTensDigit->scaleX(), 1.7f * scale.x);
    runner.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(probe().nodes().levelTensDigit->scaleX(), scale.x);
    EXPECT_FLOAT_EQ(probe().nodes().levelTensDigit->scaleY(), scale.y);
}

TEST_F(LevelFlowTest, NewLevelBringsAFreshDeal)
{
    play(1);
    probe().match().cells[10].locked = 1;
    probe().match().cells[11].kind = kKindBomb;
    probe().match().cells[12].color = kColorSkull;
    endCascadeAt(4000);
    for (int i = 0; i < kBoardCells; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(probe().match().cells[i].color, 1);
        EXPECT_LE(probe().match().cells[i].color, 6);
        EXPECT_EQ(probe().match().cells[i].kind, 0);
        EXPECT_EQ(probe().match().cells[i].locked, 0);
        EXPECT_FLOAT_EQ(probe().board().pieces[i]->scaleX(), game->pieceScale().x);
        EXPECT_FLOAT_EQ(probe().board().pieces[i]->scaleY(), game->pieceScale().y);
    }
}

TEST_F(LevelFlowTest, EndlessShowsTheRunningTotalAndRecordsNothing)
{
    play(1, true);
    probe().match().curLevel = 3;
    endCascadeAt(500);
    EXPECT_EQ(probe().match().displayScore, 10500);
    EXPECT_EQ(probe().match().curLevel, 3);

    endCascadeAt(8100);
    EXPECT_EQ(probe().match().curLevel, 4);
    EXPECT_EQ(probe().match().score, 100);
    EXPECT_EQ(probe().match().displayScore, 4000 + 6000 + 8100);
    EXPECT_FLOAT_EQ(probe().nodes().scoreBar->percentage(), 100 / 10000.0f * 100);
    EXPECT_EQ(hostCallCount("onSubmitScore"), 0);
    EXPECT_FALSE(progressFileWritten());
    EXPECT_EQ(g_level_info()[2].rating, 0);
}

TEST_F(LevelFlowTest, EndlessTimeBarNeverRunsOut)
{
    play(1, true);
    runner.stepSeconds(90);
    EXPECT_FALSE(isGamePause());
    EXPECT_EQ(probe().match().levelElapsed, 0);
    EXPECT_FALSE(probe().nodes().gameOverMask->visible());
}

// The targets and records end at level 99: winning it keeps the game there.
TEST_F(LevelFlowTest, WinningLevelNinetyNineStaysOnIt)
{
    play(99);
    EXPECT_FALSE(g_level_info()[98].unlocked & 1);
    probe().match().timeLeftPercent = 50;
    endCascadeAt(200000 + 50);
    EXPECT_EQ(probe().match().curLevel, 99);
    EXPECT_EQ(probe().match().score, 50);
    EXPECT_EQ(g_level_info()[98].rating, 2);
    EXPECT_EQ(g_level_info()[98].levelScore, 50);
    EXPECT_FLOAT_EQ(probe().nodes().scoreBar->percentage(), 50 / 200000.0f * 100);
    EXPECT_EQ(probe().nodes().levelTensDigit->pictureName(), "num_09.png");
    EXPECT_EQ(probe().nodes().levelUnitsDigit->pictureName(), "num_09.png");
    EXPECT_EQ(probe().nodes().levelUnitsDigit->position(), (platform::Vec2{66, 28}));

    endCascadeAt(200000);
    EXPECT_EQ(probe().match().curLevel, 99);
    EXPECT_EQ(probe().match().score, 0);
    runner.stepSeconds(1);
    EXPECT_GT(probe().nodes().timeBar->percentage(), 99);
}

// Endless play past level 99 adds its target to the total with every level-up, without end:
// after about 2.1e9 points the total no longer fits 32 bits, and it must not wrap round.
TEST_F(LevelFlowTest, EndlessTotalGoesOnPastThirtyTwoBits)
{
    play(1, true);
    probe().match().curLevel = 99;
    const long long levelsOneTo98 = 9898000;
    const int levelUps = 11000;
    for (int i = 0; i < levelUps; ++i) {
        endCascadeAt(200000);
    }
    endCascadeAt(25);
    EXPECT_EQ(probe().match().displayScore, levelsOneTo98 + 200000LL * levelUps + 25);
}

TEST_F(LevelFlowTest, WinningLevelNinetyEightOpensNinetyNine)
{
    play(98);
    endCascadeAt(198000);
    EXPECT_EQ(probe().match().curLevel, 99);
    EXPECT_EQ(g_level_info()[98].unlocked, 1);
    EXPECT_EQ(probe().nodes().levelTensDigit->pictureName(), "num_09.png");
    EXPECT_EQ(probe().nodes().levelUnitsDigit->pictureName(), "num_09.png");
}

TEST_F(LevelFlowTest, EndlessPastLevelNinetyNineStaysOnIt)
{
    play(1, true);
    probe().match().curLevel = 99;
    endCascadeAt(200000 + 700);
    EXPECT_EQ(probe().match().curLevel, 99);
    EXPECT_EQ(probe().match().score, 700);
    EXPECT_FLOAT_EQ(probe().nodes().scoreBar->percentage(), 700 / 200000.0f * 100);

    // The running total goes on growing although the level number stands still.
    const int levelsOneTo98 = 9898000;
    struct Step {
        int newScore;
        int curLevel;
        int shown;
    };
    const Step steps[] = {{900, 99, levelsOneTo98 + 200000 + 900},
                          {200000 + 50, 99, levelsOneTo98 + 200000 + 200050},
                          {80, 99, levelsOneTo98 + 400000 + 80}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.newScore);
        endCascadeAt(s.newScore);
        EXPECT_EQ(probe().match().curLevel, s.curLevel);
        EXPECT_EQ(probe().match().displayScore, s.shown);
    }

    // A replay starts the count from level 1 again.
    game->actRePlay(nullptr);
    endCascadeAt(4100);
    endCascadeAt(200);
    EXPECT_EQ(probe().match().curLevel, 2);
    EXPECT_EQ(probe().match().displayScore, 4000 + 200);
}

TEST_F(LevelFlowTest, TimeRunningOutEndsTheGame)
{
    play(1);
    runner.stepSeconds(30);
    EXPECT_NEAR(probe().nodes().timeBar->percentage(), 50, 0.2);
    EXPECT_FALSE(isGamePause());
    runner.stepSeconds(31);
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(probe().gesture().dialogShown);
    EXPECT_TRUE(probe().nodes().gameOverMask->visible());
    EXPECT_TRUE(probe().nodes().replayButton->visible());
    EXPECT_TRUE(probe().nodes().homeButton->visible());
    EXPECT_FALSE(probe().nodes().resumeButton->visible());
    EXPECT_EQ(probe().match().levelElapsed, 0);
    EXPECT_EQ(effectCount("ef.mp3"), 1);
    // A lost level records, saves and submits nothing.
    EXPECT_TRUE(host::callLog().empty());
    EXPECT_FALSE(progressFileWritten());
    EXPECT_EQ(g_level_info()[1].unlocked, 0);
}

TEST_F(LevelFlowTest, PausingTwiceSoundsTwiceAndStopsTheTimer)
{
    play(1);
    runner.stepSeconds(2);
    const float elapsed = probe().match().levelElapsed;
    game->actPause(nullptr);
    game->actPause(nullptr);
    EXPECT_EQ(effectCount("ef.mp3"), 2);
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(probe().gesture().dialogShown);
    EXPECT_TRUE(probe().nodes().pauseMask->visible());
    EXPECT_TRUE(probe().nodes().resumeButton->visible());
    EXPECT_TRUE(probe().nodes().replayButton->visible());
    EXPECT_TRUE(probe().nodes().homeButton->visible());
    EXPECT_TRUE(probe().nodes().pauseButton->visible());
    runner.stepSeconds(5);
    EXPECT_EQ(probe().match().levelElapsed, elapsed);
}

TEST_F(LevelFlowTest, NothingSoundsWithSoundOff)
{
    play(1);
    setSoundState(false);
    game->actPause(nullptr);
    game->actResume(nullptr);
    game->actRePlay(nullptr);
    probe().gameOver();
    EXPECT_TRUE(platform::Stage::get().audio().log().empty());
}

// The game-over panel has no resume button: a pause over it would leave HOME and REPLAY
// floating without their buttons once resumed, so the pause button does nothing there.
TEST_F(LevelFlowTest, PauseOverTheGameOverPanelDoesNothing)
{
    play(1);
    probe().gameOver();
    platform::Stage::get().audio().clearLog();
    tapButton(probe().nodes().pauseButton);
    EXPECT_FALSE(probe().nodes().pauseMask->visible());
    EXPECT_FALSE(probe().nodes().resumeButton->visible());
    EXPECT_TRUE(probe().nodes().gameOverMask->visible());
    EXPECT_TRUE(probe().nodes().replayButton->visible());
    EXPECT_TRUE(probe().nodes().homeButton->visible());
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(probe().gesture().dialogShown);
    EXPECT_EQ(effectCount("ef.mp3"), 0);
    runner.stepSeconds(1);
    EXPECT_EQ(probe().match().levelElapsed, 0);
}

// A cascade still running when the time runs out books its points under the game-over panel,
// but the lost level is not won by them.
TEST_F(LevelFlowTest, LevelLostToTheClockIsNotWonByTheCascadeStillRunning)
{
    play(1);
    probe().gameOver();
    endCascadeAt(4500);
    EXPECT_EQ(probe().match().curLevel, 1);
    EXPECT_EQ(probe().match().displayScore, 4500);
    EXPECT_TRUE(host::callLog().empty());
    EXPECT_FALSE(progressFileWritten());
    EXPECT_EQ(g_level_info()[1].unlocked, 0);

    // Nor does a pause over the panel open a way back into the level.
    tapButton(probe().nodes().pauseButton);
    EXPECT_FALSE(probe().nodes().resumeButton->visible());
    endCascadeAt(4500);
    EXPECT_EQ(probe().match().curLevel, 1);
}

// A replay during the old board's no-moves wait deals a fresh board that is not dealt again.
TEST_F(LevelFlowTest, ReplayCancelsTheOldBoardsNoMovesWait)
{
    play(1);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            // Stripes of three colours that no swap can line up.
            BALL_INFO& cell = probe().match().cells[row * kBoardCols + col];
            cell = BALL_INFO{};
            cell.color = 1 + (col + 3 * (row % 2)) % 6;
        }
    }
    ASSERT_FALSE(probe().isExistMove());
    probe().match().cascadeDepth = 1;
    probe().match().recheckPending = false;
    probe().actionMoves();
    runner.stepSeconds(1);

    game->actRePlay(nullptr);
    ASSERT_TRUE(probe().isExistMove());
    const Cells fresh = probe().match().cells;
    for (int frame = 0; frame < 24 * 7; ++frame) {
        runner.stepFrames(1);
        ASSERT_FALSE(probe().match().reshuffling) << frame;
        ASSERT_EQ(probe().nodes().noMovesNotice->scaleX(), 0) << frame;
    }
    for (int i = 0; i < kBoardCells; ++i)
        EXPECT_EQ(probe().match().cells[i].color, fresh[i].color) << i;
}

TEST_F(LevelFlowTest, ResumeWithHelpOpenHidesOnlyTheHelpMask)
{
    play(1);
    game->actPause(nullptr);
    game->options()->actHelp(nullptr);
    game->actResume(nullptr);
    EXPECT_FALSE(game->options()->state().helpMask->visible());
    EXPECT_TRUE(game->options()->state().howToPlayPages[0]->visible());
    EXPECT_TRUE(game->options()->state().helpCloseButton->visible());
    EXPECT_TRUE(game->options()->state().helpNextButton->visible());
}

// Open help pages cover the pause menu: its buttons (and every other button but help's) are
// hidden while the pages are open, a touch where RESUME was does nothing, and closing help
// brings back the panel that was up.
TEST_F(LevelFlowTest, HelpOverThePauseMenuIsTheOnlyThingThatTakesTouches)
{
    play(1);
    tapButton(probe().nodes().pauseButton);
    game->options()->actHelp(nullptr);
    for (const platform::Button* b :
         {probe().nodes().pauseButton, probe().nodes().resumeButton, probe().nodes().replayButton,
          probe().nodes().homeButton, probe().nodes().rateButton, probe().nodes().leaderboardButton,
          game->options()->state().soundOnButton})
        EXPECT_FALSE(b->visibleInTree()) << b->normalPicture();
    const platform::Vec2 resumeAt = probe().nodes().resumeButton->toWorld(
        {probe().nodes().resumeButton->contentSize().width / 2,
         probe().nodes().resumeButton->contentSize().height / 2});
    runner.tap(resumeAt.x, resumeAt.y);
    runner.stepFrames(1);
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(game->options()->helpOpen());

    tapButton(game->options()->state().helpCloseButton);
    EXPECT_TRUE(probe().nodes().pauseMask->visible());
    EXPECT_TRUE(probe().nodes().resumeButton->visible());
    EXPECT_TRUE(probe().nodes().replayButton->visible());
    EXPECT_TRUE(probe().nodes().homeButton->visible());
    EXPECT_TRUE(probe().nodes().pauseButton->visible());
    EXPECT_TRUE(probe().nodes().rateButton->visible());
    tapButton(probe().nodes().resumeButton);
    EXPECT_FALSE(isGamePause());
}

// The panels' pictures carry their words painted in (PAUSED, HOME, RESUME, REPLAY, the game-over
// notice): under open help they are not drawn, so that only the shade lies round the pages, as
// over the board; the panel is drawn again once help closes. Whichever came first, the panel or
// help.
TEST_F(LevelFlowTest, OpenHelpHidesThePanelUnderItUntilItCloses)
{
    struct Case {
        const char* name;
        std::function<void()> bringUp;
        const char* panel;
    };
    const Case cases[] = {
        {"Esc, then F1",
         [&] {
             runner.key("escape");
             runner.key("f1");
         },
         "gamemask.png"},
        {"the pause button, then the drawer's help",
         [&] {
             tapButton(probe().nodes().pauseButton);
             game->options()->actHelp(nullptr);
         },
         "gamemask.png"},
        {"help, then the window lost",
         [&] {
             game->options()->actHelp(nullptr);
             runner.stage().dispatchFocus(false);
         },
         "gamemask.png"},
        {"help, then the clock runs out",
         [&] {
             game->options()->actHelp(nullptr);
             runner.stepSeconds(61);
         },
         "gamemask1.png"},
    };
    const auto drawn = [&](const std::string& picture) {
        const std::vector<std::string> names = runner.drawnNames();
        return std::find(names.begin(), names.end(), picture) != names.end();
    };
    for (const Case& c : cases) {
        play(1);
        c.bringUp();
        runner.stepFrames(1);
        ASSERT_TRUE(game->options()->helpOpen()) << c.name;
        EXPECT_TRUE(drawn("Howtoplay_01_02.png")) << c.name;
        EXPECT_TRUE(drawn("mainmask.png")) << c.name << ": the shade round the pages";
        EXPECT_FALSE(drawn(c.panel)) << c.name;

        tapButton(game->options()->state().helpCloseButton);
        EXPECT_TRUE(drawn(c.panel)) << c.name;
        EXPECT_TRUE(probe().nodes().replayButton->visibleInTree()) << c.name;
    }
}

// The clock runs out while help is open from the drawer: the game-over panel's buttons wait
// under the pages and come up with the panel when they close.
TEST_F(LevelFlowTest, GameOverUnderOpenHelpShowsItsButtonsOnceHelpCloses)
{
    play(1);
    game->options()->actHelp(nullptr);
    runner.stepSeconds(61);
    ASSERT_TRUE(probe().nodes().gameOverMask->visible());
    EXPECT_FALSE(probe().nodes().replayButton->visible());
    EXPECT_FALSE(probe().nodes().homeButton->visible());
    tapButton(game->options()->state().helpCloseButton);
    EXPECT_TRUE(probe().nodes().replayButton->visible());
    EXPECT_TRUE(probe().nodes().homeButton->visible());
    EXPECT_FALSE(probe().nodes().resumeButton->visible());
}

TEST_F(LevelFlowTest, ReplayAfterLevelUpRestartsTheReachedLevel)
{
    play(1);
    endCascadeAt(4600);
    runner.stepSeconds(3);
    game->actPause(nullptr);
    game->actRePlay(nullptr);
    EXPECT_EQ(probe().match().curLevel, 2);
    EXPECT_EQ(probe().match().score, 0);
    EXPECT_EQ(probe().match().displayScore, 0);
    EXPECT_EQ(probe().match().levelElapsed, 0);
    EXPECT_EQ(probe().nodes().scoreLabel->text(), "0");
    EXPECT_EQ(probe().nodes().scoreBar->percentage(), 0);
    EXPECT_EQ(probe().nodes().scoreMarker->position(), probe().nodes().scoreMarkerHome);
    EXPECT_FALSE(isGamePause());
    EXPECT_FALSE(probe().gesture().dialogShown);
    EXPECT_TRUE(probe().match().inputEnabled);
    EXPECT_FALSE(probe().nodes().pauseMask->visible());
    EXPECT_FALSE(probe().nodes().resumeButton->visible());
    EXPECT_TRUE(probe().nodes().pauseButton->visible());
    runner.stepFrames(1);
    // The bar is refilled from the level's own limit (84 s for level 2).
    EXPECT_NEAR(probe().nodes().timeBar->percentage(), (1 - (1 / 24.0) / 84) * 100, 1e-3);
}

// A replay deals a new board, so a selection made on the old one must not outlive it: an armed
// pinata would otherwise fire from a cell that holds an ordinary fish now.
TEST_F(LevelFlowTest, ReplayDropsASelectionMadeOnTheOldBoard)
{
    struct Case {
        const char* name;
        bool pinata;
    };
    for (const Case c : {Case{"armed pinata", true}, Case{"selected fish", false}}) {
        SCOPED_TRACE(c.name);
        play(1);
        if (c.pinata) {
            probe().match().cells[8].color = kColorPinata;
            probe().match().cells[8].kind = kKindPinata;
        }
        const platform::Vec2 first = game->cellCenter(1, 2);
        runner.tap(first.x, first.y);
        ASSERT_EQ(probe().gesture().pinataSelected, c.pinata);
        ASSERT_EQ(probe().gesture().pieceSelected, !c.pinata);

        game->actPause(nullptr);
        game->actRePlay(nullptr);
        EXPECT_FALSE(probe().gesture().pinataSelected);
        EXPECT_FALSE(probe().gesture().pieceSelected);
        EXPECT_FALSE(probe().nodes().selectFrame->visible());

        // The next tap is a first tap on the new board.
        const platform::Vec2 next = game->cellCenter(5, 4);
        runner.tap(next.x, next.y);
        EXPECT_TRUE(probe().gesture().pieceSelected);
        EXPECT_TRUE(probe().match().inputEnabled);
        EXPECT_EQ(probe().match().score, 0);
        EXPECT_EQ(probe().gesture().selectedIndex, 5 * 6 + 4);
    }
}

TEST_F(LevelFlowTest, HomeLeavesForTheMainMenuSilently)
{
    play(1);
    game->actPause(nullptr);
    platform::Stage::get().audio().clearLog();
    game->actMainMenu(nullptr);
    runner.stepFrames(1);
    EXPECT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(effectCount("ef_click.mp3"), 0);
    // The next game screen clears the pause when it starts.
    EXPECT_TRUE(isGamePause());
    show(GameScene::createScene());
    EXPECT_FALSE(isGamePause());
}

TEST_F(LevelFlowTest, DrawerHidesTheServiceButtonsAtOnce)
{
    play(1);
    game->options()->actOption();
    EXPECT_FALSE(probe().nodes().rateButton->visible());
    EXPECT_FALSE(probe().nodes().leaderboardButton->visible());
    game->options()->actOption();
    EXPECT_TRUE(probe().nodes().rateButton->visible());
    EXPECT_TRUE(probe().nodes().leaderboardButton->visible());
}

// Rating is the host's alone; the host hears of the leaderboard too, but the board is the
// game's own, shown with or without a host behind it.
TEST_F(LevelFlowTest, ServiceButtonsReachTheHost)
{
    play(1);
    game->actRate(nullptr);
    EXPECT_TRUE(platform::Stage::get().audio().log().empty());
    EXPECT_FALSE(game->leaderboardOpen());
    game->actLeaderBoard(nullptr);
    ASSERT_EQ(host::callLog().size(), 2u);
    EXPECT_EQ(host::callLog()[0].name, "onRate");
    EXPECT_EQ(host::callLog()[1].name, "onLeaderboard");
    EXPECT_TRUE(game->leaderboardOpen());
}
