#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/menus/main_menu.h"

#include <cstdint>
#include <filesystem>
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
        game->scoreBarFrozen = false;
        // Stand-in pictures are all one size; give the bar room for the marker to travel.
        game->scoreBarFrame->setContentSize({500, 30});
        game->scoreMarker->setContentSize({40, 40});
        platform::Stage::get().audio().clearLog();
        host::clearCallLog();
    }

    // The end of a cascade that brought the score to `newScore`.
    void endCascadeAt(int newScore)
    {
        game->score = newScore;
        game->bookScore();
    }

    // The marker's place along the bar: 460 points of travel on a 640-wide screen.
    float markerXFor(float ratio) const { return game->scoreMarkerHome.x + ratio * 460; }

    bool progressFileWritten() const { return std::filesystem::exists(gameInfoPath()); }

    GameScene* game = nullptr;
};

TEST_F(LevelFlowTest, WinningCarriesTheExcessIntoTheNextLevel)
{
    play(1);
    endCascadeAt(3900);
    EXPECT_EQ(game->curLevel, 1);
    EXPECT_FLOAT_EQ(game->scoreBar->percentage(), 3900 / 4000.0f * 100);
    EXPECT_FLOAT_EQ(game->scoreMarker->position().x, markerXFor(3900 / 4000.0f));

    game->timeBar->setPercentage(90);
    game->levelElapsed = 6;
    endCascadeAt(4600);
    EXPECT_EQ(game->curLevel, 2);
    EXPECT_EQ(game->score, 600);
    EXPECT_EQ(game->displayScore, 600);
    EXPECT_EQ(game->levelElapsed, 0);
    EXPECT_FLOAT_EQ(game->scoreBar->percentage(), 10);
    EXPECT_FLOAT_EQ(game->scoreMarker->position().x, markerXFor(0.1f));
    EXPECT_EQ(game->scoreMarker->position().y, game->scoreMarkerHome.y);

    EXPECT_EQ(g_level_info[0].rating, 3);
    EXPECT_EQ(g_level_info[0].levelScore, 600);
    EXPECT_EQ(g_level_info[1].unlocked, 1);
    ASSERT_EQ(hostCallCount("onSubmitScore"), 1);
    EXPECT_EQ(host::callLog().front().arg, 3);
    ASSERT_TRUE(progressFileWritten());
    EXPECT_EQ(std::filesystem::file_size(gameInfoPath()), 891u);
    EXPECT_EQ(game->levelTensDigit->pictureName(), "num_blank.png");
    EXPECT_EQ(game->levelUnitsDigit->pictureName(), "num_02.png");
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
            out_.push_back({arg, g_level_info[4].rating, std::filesystem::exists(gameInfoPath())});
        }

    private:
        std::vector<Seen>& out_;
    };
    play(5);
    g_level_info[0].rating = 3;
    g_level_info[97].rating = 2;
    g_level_info[98].rating = 1;
    g_level_info[4].rating = 1;
    std::vector<Seen> seen;
    host::setBridge(std::make_unique<Watching>(seen));
    game->timeBar->setPercentage(50);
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
    EXPECT_EQ(game->curLevel, 2);
    EXPECT_EQ(game->score, 6100);
    EXPECT_EQ(game->displayScore, 6100);
    endCascadeAt(game->score);
    EXPECT_EQ(game->curLevel, 3);
    EXPECT_EQ(game->score, 100);
}

TEST_F(LevelFlowTest, FrozenBarStaysWhileTheScoreIsBooked)
{
    play(1);
    game->scoreBarFrozen = true;
    endCascadeAt(2000);
    EXPECT_EQ(game->displayScore, 2000);
    EXPECT_EQ(game->scoreBar->percentage(), 0);
    EXPECT_EQ(game->scoreMarker->position(), game->scoreMarkerHome);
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
        g_level_info[3].rating = 2; // a better or worse earlier win is overwritten
        game->timeBar->setPercentage(c.percentLeft);
        endCascadeAt(10000);
        EXPECT_EQ(g_level_info[3].rating, c.rating);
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
    game->timeBar->setPercentage(90);
    endCascadeAt(4000);
    ASSERT_NE(game->noticeLabel, nullptr);
    EXPECT_TRUE(game->noticeLabel->visible());
    EXPECT_EQ(game->noticeLabel->text(), "PROGRESS NOT SAVED");
    runner.stepSeconds(3);
    EXPECT_FALSE(game->noticeLabel->visible());

    endCascadeAt(6000);
    EXPECT_EQ(game->curLevel, 3);
    EXPECT_FALSE(game->noticeLabel->visible());
    EXPECT_TRUE(loadGameInfo());
    EXPECT_EQ(g_level_info[0].rating, 3);
    EXPECT_EQ(g_level_info[2].unlocked, 1);
    EXPECT_TRUE(std::filesystem::is_directory(gameInfoPath()));
}

// A damaged progress file may hold any rating; the total sent to the leaderboard counts each
// within 0 to 3 and cannot overflow, while the file keeps the damaged values as they are.
TEST_F(LevelFlowTest, DamagedRatingsAreSubmittedWithinTheirRange)
{
    play(1);
    g_level_info[5].rating = INT32_MAX;
    g_level_info[6].rating = INT32_MAX;
    g_level_info[7].rating = -5;
    game->timeBar->setPercentage(90);
    endCascadeAt(4000);
    ASSERT_EQ(hostCallCount("onSubmitScore"), 1);
    EXPECT_EQ(host::callLog().front().arg, 3 + 3 + 3);
    EXPECT_EQ(g_level_info[5].rating, INT32_MAX);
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
        game->showLevelNumber(c.level);
        EXPECT_EQ(game->levelTensDigit->pictureName(), c.tens);
        EXPECT_EQ(game->levelUnitsDigit->pictureName(), c.units);
        EXPECT_EQ(game->levelUnitsDigit->position(), (platform::Vec2{c.unitsX, 28}));
        EXPECT_EQ(game->levelUnitsDigit->parent(), game->levelTensDigit);
    }
}

TEST_F(LevelFlowTest, WinningLevelSevenPulsesTheDigitsToLevelEight)
{
    play(7);
    endCascadeAt(16000);
    EXPECT_EQ(game->levelTensDigit->pictureName(), "num_blank.png");
    EXPECT_EQ(game->levelUnitsDigit->pictureName(), "num_08.png");
    EXPECT_EQ(game->levelUnitsDigit->position(), (platform::Vec2{44, 28}));
    const platform::Vec2 scale = game->pieceScale();
    runner.stepSeconds(0.25);
    EXPECT_FLOAT_EQ(game->levelTensDigit->scaleX(), 1.7f * scale.x);
    runner.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(game->levelTensDigit->scaleX(), scale.x);
    EXPECT_FLOAT_EQ(game->levelTensDigit->scaleY(), scale.y);
}

TEST_F(LevelFlowTest, NewLevelBringsAFreshDeal)
{
    play(1);
    game->cells[10].locked = 1;
    game->cells[11].kind = kKindBomb;
    game->cells[12].color = kColorSkull;
    endCascadeAt(4000);
    for (int i = 0; i < kBoardCells; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(game->cells[i].color, 1);
        EXPECT_LE(game->cells[i].color, 6);
        EXPECT_EQ(game->cells[i].kind, 0);
        EXPECT_EQ(game->cells[i].locked, 0);
        EXPECT_FLOAT_EQ(game->pieces[i]->scaleX(), game->pieceScale().x);
        EXPECT_FLOAT_EQ(game->pieces[i]->scaleY(), game->pieceScale().y);
    }
}

TEST_F(LevelFlowTest, EndlessShowsTheRunningTotalAndRecordsNothing)
{
    play(1, true);
    game->curLevel = 3;
    endCascadeAt(500);
    EXPECT_EQ(game->displayScore, 10500);
    EXPECT_EQ(game->curLevel, 3);

    endCascadeAt(8100);
    EXPECT_EQ(game->curLevel, 4);
    EXPECT_EQ(game->score, 100);
    EXPECT_EQ(game->displayScore, 4000 + 6000 + 8100);
    EXPECT_FLOAT_EQ(game->scoreBar->percentage(), 100 / 10000.0f * 100);
    EXPECT_EQ(hostCallCount("onSubmitScore"), 0);
    EXPECT_FALSE(progressFileWritten());
    EXPECT_EQ(g_level_info[2].rating, 0);
}

TEST_F(LevelFlowTest, EndlessTimeBarNeverRunsOut)
{
    play(1, true);
    runner.stepSeconds(90);
    EXPECT_FALSE(isGamePause());
    EXPECT_EQ(game->levelElapsed, 0);
    EXPECT_FALSE(game->gameOverMask->visible());
}

// The targets and records end at level 99: winning it keeps the game there.
TEST_F(LevelFlowTest, WinningLevelNinetyNineStaysOnIt)
{
    play(99);
    EXPECT_FALSE(g_level_info[98].unlocked & 1);
    game->timeBar->setPercentage(50);
    endCascadeAt(200000 + 50);
    EXPECT_EQ(game->curLevel, 99);
    EXPECT_EQ(game->score, 50);
    EXPECT_EQ(g_level_info[98].rating, 2);
    EXPECT_EQ(g_level_info[98].levelScore, 50);
    EXPECT_FLOAT_EQ(game->scoreBar->percentage(), 50 / 200000.0f * 100);
    EXPECT_EQ(game->levelTensDigit->pictureName(), "num_09.png");
    EXPECT_EQ(game->levelUnitsDigit->pictureName(), "num_09.png");
    EXPECT_EQ(game->levelUnitsDigit->position(), (platform::Vec2{66, 28}));

    endCascadeAt(200000);
    EXPECT_EQ(game->curLevel, 99);
    EXPECT_EQ(game->score, 0);
    runner.stepSeconds(1);
    EXPECT_GT(game->timeBar->percentage(), 99);
}

// Endless play past level 99 adds its target to the total with every level-up, without end:
// after about 2.1e9 points the total no longer fits 32 bits, and it must not wrap round.
TEST_F(LevelFlowTest, EndlessTotalGoesOnPastThirtyTwoBits)
{
    play(1, true);
    game->curLevel = 99;
    const long long levelsOneTo98 = 9898000;
    const int levelUps = 11000;
    for (int i = 0; i < levelUps; ++i) {
        endCascadeAt(200000);
    }
    endCascadeAt(25);
    EXPECT_EQ(game->displayScore, levelsOneTo98 + 200000LL * levelUps + 25);
}

TEST_F(LevelFlowTest, WinningLevelNinetyEightOpensNinetyNine)
{
    play(98);
    endCascadeAt(198000);
    EXPECT_EQ(game->curLevel, 99);
    EXPECT_EQ(g_level_info[98].unlocked, 1);
    EXPECT_EQ(game->levelTensDigit->pictureName(), "num_09.png");
    EXPECT_EQ(game->levelUnitsDigit->pictureName(), "num_09.png");
}

TEST_F(LevelFlowTest, EndlessPastLevelNinetyNineStaysOnIt)
{
    play(1, true);
    game->curLevel = 99;
    endCascadeAt(200000 + 700);
    EXPECT_EQ(game->curLevel, 99);
    EXPECT_EQ(game->score, 700);
    EXPECT_FLOAT_EQ(game->scoreBar->percentage(), 700 / 200000.0f * 100);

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
        EXPECT_EQ(game->curLevel, s.curLevel);
        EXPECT_EQ(game->displayScore, s.shown);
    }

    // A replay starts the count from level 1 again.
    game->actRePlay(nullptr);
    endCascadeAt(4100);
    endCascadeAt(200);
    EXPECT_EQ(game->curLevel, 2);
    EXPECT_EQ(game->displayScore, 4000 + 200);
}

TEST_F(LevelFlowTest, TimeRunningOutEndsTheGame)
{
    play(1);
    runner.stepSeconds(30);
    EXPECT_NEAR(game->timeBar->percentage(), 50, 0.2);
    EXPECT_FALSE(isGamePause());
    runner.stepSeconds(31);
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(game->dialogShown);
    EXPECT_TRUE(game->gameOverMask->visible());
    EXPECT_TRUE(game->replayButton->visible());
    EXPECT_TRUE(game->homeButton->visible());
    EXPECT_FALSE(game->resumeButton->visible());
    EXPECT_EQ(game->levelElapsed, 0);
    EXPECT_EQ(effectCount("ef.mp3"), 1);
    // A lost level records, saves and submits nothing.
    EXPECT_TRUE(host::callLog().empty());
    EXPECT_FALSE(progressFileWritten());
    EXPECT_EQ(g_level_info[1].unlocked, 0);
}

TEST_F(LevelFlowTest, PausingTwiceSoundsTwiceAndStopsTheTimer)
{
    play(1);
    runner.stepSeconds(2);
    const float elapsed = game->levelElapsed;
    game->actPause(nullptr);
    game->actPause(nullptr);
    EXPECT_EQ(effectCount("ef.mp3"), 2);
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(game->dialogShown);
    EXPECT_TRUE(game->pauseMask->visible());
    EXPECT_TRUE(game->resumeButton->visible());
    EXPECT_TRUE(game->replayButton->visible());
    EXPECT_TRUE(game->homeButton->visible());
    EXPECT_TRUE(game->pauseButton->visible());
    runner.stepSeconds(5);
    EXPECT_EQ(game->levelElapsed, elapsed);
}

TEST_F(LevelFlowTest, NothingSoundsWithSoundOff)
{
    play(1);
    setSoundState(false);
    game->actPause(nullptr);
    game->actResume(nullptr);
    game->actRePlay(nullptr);
    game->gameOver();
    EXPECT_TRUE(platform::Stage::get().audio().log().empty());
}

// The game-over panel has no resume button: a pause over it would leave HOME and REPLAY
// floating without their buttons once resumed, so the pause button does nothing there.
TEST_F(LevelFlowTest, PauseOverTheGameOverPanelDoesNothing)
{
    play(1);
    game->gameOver();
    platform::Stage::get().audio().clearLog();
    tapButton(game->pauseButton);
    EXPECT_FALSE(game->pauseMask->visible());
    EXPECT_FALSE(game->resumeButton->visible());
    EXPECT_TRUE(game->gameOverMask->visible());
    EXPECT_TRUE(game->replayButton->visible());
    EXPECT_TRUE(game->homeButton->visible());
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(game->dialogShown);
    EXPECT_EQ(effectCount("ef.mp3"), 0);
    runner.stepSeconds(1);
    EXPECT_EQ(game->levelElapsed, 0);
}

// A cascade still running when the time runs out books its points under the game-over panel,
// but the lost level is not won by them.
TEST_F(LevelFlowTest, LevelLostToTheClockIsNotWonByTheCascadeStillRunning)
{
    play(1);
    game->gameOver();
    endCascadeAt(4500);
    EXPECT_EQ(game->curLevel, 1);
    EXPECT_EQ(game->displayScore, 4500);
    EXPECT_TRUE(host::callLog().empty());
    EXPECT_FALSE(progressFileWritten());
    EXPECT_EQ(g_level_info[1].unlocked, 0);

    // Nor does a pause over the panel open a way back into the level.
    tapButton(game->pauseButton);
    EXPECT_FALSE(game->resumeButton->visible());
    endCascadeAt(4500);
    EXPECT_EQ(game->curLevel, 1);
}

// A replay during the old board's no-moves wait deals a fresh board that is not dealt again.
TEST_F(LevelFlowTest, ReplayCancelsTheOldBoardsNoMovesWait)
{
    play(1);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            // Stripes of three colours that no swap can line up.
            BALL_INFO& cell = game->cells[row * kBoardCols + col];
            cell = BALL_INFO{};
            cell.color = 1 + (col + 3 * (row % 2)) % 6;
        }
    }
    ASSERT_FALSE(game->isExistMove());
    game->cascadeDepth = 1;
    game->recheckPending = false;
    game->actionMoves();
    runner.stepSeconds(1);

    game->actRePlay(nullptr);
    ASSERT_TRUE(game->isExistMove());
    const Cells fresh = game->cells;
    for (int frame = 0; frame < 24 * 7; ++frame) {
        runner.stepFrames(1);
        ASSERT_FALSE(game->reshuffling) << frame;
        ASSERT_EQ(game->noMovesNotice->scaleX(), 0) << frame;
    }
    for (int i = 0; i < kBoardCells; ++i)
        EXPECT_EQ(game->cells[i].color, fresh[i].color) << i;
}

TEST_F(LevelFlowTest, ResumeWithHelpOpenHidesOnlyTheHelpMask)
{
    play(1);
    game->actPause(nullptr);
    game->actHelp(nullptr);
    game->actResume(nullptr);
    EXPECT_FALSE(game->helpMask->visible());
    EXPECT_TRUE(game->howToPlayPages[0]->visible());
    EXPECT_TRUE(game->helpCloseButton->visible());
    EXPECT_TRUE(game->helpNextButton->visible());
}

// Open help pages cover the pause menu: its buttons (and every other button but help's) are
// hidden while the pages are open, a touch where RESUME was does nothing, and closing help
// brings back the panel that was up.
TEST_F(LevelFlowTest, HelpOverThePauseMenuIsTheOnlyThingThatTakesTouches)
{
    play(1);
    tapButton(game->pauseButton);
    game->actHelp(nullptr);
    for (const platform::Button* b :
         {game->pauseButton, game->resumeButton, game->replayButton, game->homeButton,
          game->rateButton, game->leaderboardButton, game->soundOnButton})
        EXPECT_FALSE(b->visibleInTree()) << b->normalPicture();
    const platform::Vec2 resumeAt =
        game->resumeButton->toWorld({game->resumeButton->contentSize().width / 2,
                                     game->resumeButton->contentSize().height / 2});
    runner.tap(resumeAt.x, resumeAt.y);
    runner.stepFrames(1);
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(game->helpOpen());

    tapButton(game->helpCloseButton);
    EXPECT_TRUE(game->pauseMask->visible());
    EXPECT_TRUE(game->resumeButton->visible());
    EXPECT_TRUE(game->replayButton->visible());
    EXPECT_TRUE(game->homeButton->visible());
    EXPECT_TRUE(game->pauseButton->visible());
    EXPECT_TRUE(game->rateButton->visible());
    tapButton(game->resumeButton);
    EXPECT_FALSE(isGamePause());
}

// The clock runs out while help is open from the drawer: the game-over panel's buttons wait
// under the pages and come up with the panel when they close.
TEST_F(LevelFlowTest, GameOverUnderOpenHelpShowsItsButtonsOnceHelpCloses)
{
    play(1);
    game->actHelp(nullptr);
    runner.stepSeconds(61);
    ASSERT_TRUE(game->gameOverMask->visible());
    EXPECT_FALSE(game->replayButton->visible());
    EXPECT_FALSE(game->homeButton->visible());
    tapButton(game->helpCloseButton);
    EXPECT_TRUE(game->replayButton->visible());
    EXPECT_TRUE(game->homeButton->visible());
    EXPECT_FALSE(game->resumeButton->visible());
}

TEST_F(LevelFlowTest, ReplayAfterLevelUpRestartsTheReachedLevel)
{
    play(1);
    endCascadeAt(4600);
    runner.stepSeconds(3);
    game->actPause(nullptr);
    game->actRePlay(nullptr);
    EXPECT_EQ(game->curLevel, 2);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(game->displayScore, 0);
    EXPECT_EQ(game->levelElapsed, 0);
    EXPECT_EQ(game->scoreLabel->text(), "0");
    EXPECT_EQ(game->scoreBar->percentage(), 0);
    EXPECT_EQ(game->scoreMarker->position(), game->scoreMarkerHome);
    EXPECT_FALSE(isGamePause());
    EXPECT_FALSE(game->dialogShown);
    EXPECT_TRUE(game->inputEnabled);
    EXPECT_FALSE(game->pauseMask->visible());
    EXPECT_FALSE(game->resumeButton->visible());
    EXPECT_TRUE(game->pauseButton->visible());
    runner.stepFrames(1);
    // The bar is refilled from the level's own limit (84 s for level 2).
    EXPECT_NEAR(game->timeBar->percentage(), (1 - (1 / 24.0) / 84) * 100, 1e-3);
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
            game->cells[8].color = kColorPinata;
            game->cells[8].kind = kKindPinata;
        }
        const platform::Vec2 first = game->cellCenter(1, 2);
        runner.tap(first.x, first.y);
        ASSERT_EQ(game->pinataSelected, c.pinata);
        ASSERT_EQ(game->pieceSelected, !c.pinata);

        game->actPause(nullptr);
        game->actRePlay(nullptr);
        EXPECT_FALSE(game->pinataSelected);
        EXPECT_FALSE(game->pieceSelected);
        EXPECT_FALSE(game->selectFrame->visible());

        // The next tap is a first tap on the new board.
        const platform::Vec2 next = game->cellCenter(5, 4);
        runner.tap(next.x, next.y);
        EXPECT_TRUE(game->pieceSelected);
        EXPECT_TRUE(game->inputEnabled);
        EXPECT_EQ(game->score, 0);
        EXPECT_EQ(game->selectedIndex, 5 * 6 + 4);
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
    game->actOption();
    EXPECT_FALSE(game->rateButton->visible());
    EXPECT_FALSE(game->leaderboardButton->visible());
    game->actOption();
    EXPECT_TRUE(game->rateButton->visible());
    EXPECT_TRUE(game->leaderboardButton->visible());
}

TEST_F(LevelFlowTest, ServiceButtonsReachTheHost)
{
    play(1);
    game->actLeaderBoard(nullptr);
    game->actRate(nullptr);
    ASSERT_EQ(host::callLog().size(), 2u);
    EXPECT_EQ(host::callLog()[0].name, "onLeaderboard");
    EXPECT_EQ(host::callLog()[1].name, "onRate");
    EXPECT_TRUE(platform::Stage::get().audio().log().empty());
}
