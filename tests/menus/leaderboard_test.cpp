/*
 * Checks the leaderboard panel over a running game: how it holds and releases the level, which
 * finished runs it lists, and how it pages the levels played. Runs enter the table when an endless
 * game is left or replayed, and are read back from file once the state in memory is forgotten.
 * Level results come from the shared g_level_info() table, which has to be filled before the panel
 * opens.
 */
#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/endless_scores.h"

#include <string>

class LeaderboardTest : public GameScreenTest {
protected:
    void SetUp() override
    {
        GameScreenTest::SetUp();
        // Drops the runs held in memory, so that those of an earlier test do not show up in this
        // one.
        forgetEndlessScoresState();
    }

    // Call this once the leaderboard has been opened, as each test here does; the pointer is used
    // without a check.
    LeaderboardOverlay& board() { return *probe().leaderboard(); }
};

// Open, the level stands still and only the panel's buttons take touches; closed, the screen is
// as it was, paused or not.
TEST_F(LeaderboardTest, PausesTheLevelWhileOpenAndGivesBackWhatItFound)
{
    enum class Close { Button, Escape };
    struct Case {
        const char* name;
        bool pausedFirst;
        Close close;
    };
    // A controller's B arrives as Escape.
    const Case cases[] = {
        {"close button, playing", false, Close::Button},
        {"Esc, playing", false, Close::Escape},
        {"Esc, over the pause menu", true, Close::Escape},
        {"close button, over the pause menu", true, Close::Button},
    };
    // Both ways of closing are tried from both starting states, since closing may lift only the
    // pause that opening made: a level already paused must come back paused, with its pause menu
    // showing.
    for (const Case& c : cases) {
        play(false);
        if (c.pausedFirst)
            game->actPause(probe().nodes().pauseButton);
        // Taken before the panel opens, so the two seconds stepped below would show up as a
        // difference if the clock ran.
        const float elapsed = probe().match().levelElapsed;
        game->openLeaderboard();
        ASSERT_TRUE(game->leaderboardOpen()) << c.name;
        EXPECT_TRUE(isGamePause()) << c.name;
        EXPECT_FALSE(probe().nodes().buttonMenu->visible()) << c.name;
        EXPECT_FALSE(probe().nodes().serviceMenu->visible()) << c.name;
        runner.stepSeconds(2.0);
        EXPECT_FLOAT_EQ(probe().match().levelElapsed, elapsed) << c.name << ": the clock ran";
        // A touch on the board selects nothing while the panel is up.
        const platform::Vec2 cell = game->cellCenter(3, 3);
        runner.tap(cell.x, cell.y);
        EXPECT_FALSE(probe().gesture().pieceSelected) << c.name;

        if (c.close == Close::Button) {
            const platform::Vec2 at = centreOf(board().closeButton);
            runner.tap(at.x, at.y);
        } else {
            EXPECT_TRUE(runner.key("escape")) << c.name;
        }
        runner.stepFrames(1);
        EXPECT_FALSE(game->leaderboardOpen()) << c.name;
        EXPECT_FALSE(board().panel->visible()) << c.name;
        EXPECT_EQ(isGamePause(), c.pausedFirst) << c.name;
        EXPECT_EQ(probe().nodes().pauseMask->visible(), c.pausedFirst) << c.name;
        EXPECT_TRUE(probe().nodes().buttonMenu->visible()) << c.name;
        EXPECT_TRUE(probe().nodes().serviceMenu->visible()) << c.name;
    }
}

TEST_F(LeaderboardTest, EndlessRunIsInTheTableAfterTheGameStartsAgain)
{
    play(true);
    probe().match().score = 1234;
    // Leaving for the main menu ends the run and enters its score, without a game over.
    game->actMainMenu(probe().nodes().homeButton);
    runner.stepFrames(1);

    // A new run of the game: nothing of the old one but the files.
    forgetEndlessScoresState();
    play(true);
    game->openLeaderboard();
    EXPECT_EQ(board().runRows[0].score->text(), "1234");
    EXPECT_EQ(board().runRows[0].level->text(), "1");
    EXPECT_EQ(board().runRows[0].date->text(), todaysDate());
    // A row with no run to show reads "-".
    EXPECT_EQ(board().runRows[1].score->text(), "-");

    // Replay ends a run as well; a level-mode game enters nothing.
    board().close();
    probe().match().score = 50;
    game->actRePlay(probe().nodes().replayButton);
    // The mode is switched under the same running scene, so the next replay ends a level-mode
    // game. Its 99999 would stand out in the table, but the count stays at two.
    setEndlessMode(false);
    probe().match().score = 99999;
    game->actRePlay(probe().nodes().replayButton);
    const std::vector<EndlessRun> runs = loadEndlessRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].score, 1234);
    EXPECT_EQ(runs[1].score, 50);
}

TEST_F(LeaderboardTest, ShowsTheTotalRatingAndEachLevelPlayedWithItsSkullsAndBest)
{
    // Forty levels played: one more page than the panel holds.
    for (int i = 0; i < 40; ++i) {
        // Ratings go 0, 1, 2, 3 and round again, so every fourth level has a score but no skulls.
        // All forty are still listed: a level counts as played without a skull.
        g_level_info()[i].rating = i % 4;
        g_level_info()[i].levelScore = 1000 + i;
        g_level_info()[i].unlocked = 1;
    }
    g_level_info()[41].unlocked = 1; // open but never played: not listed
    play(false);
    game->openLeaderboard();
    EXPECT_EQ(board().ratingLabel->text(), std::to_string(totalRating()));
    ASSERT_EQ(board().levelsPlayed.size(), 40u);
    EXPECT_EQ(board().levelsPages(), 2);
    EXPECT_TRUE(board().nextButton->visible());

    // Cell 2 is level 3, filled above with i = 2: rating 2 and score 1002. Skulls not earned are
    // drawn fainter, not hidden, hence the checks on opacity.
    const LeaderboardOverlay::LevelCell& third = board().levelCells[2];
    EXPECT_EQ(third.level->text(), "3");
    EXPECT_EQ(third.score->text(), "1002");
    EXPECT_FLOAT_EQ(third.skulls[0]->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(third.skulls[1]->opacity(), 1.0f);
    EXPECT_LT(third.skulls[2]->opacity(), 1.0f);

    const platform::Vec2 at = centreOf(board().nextButton);
    runner.tap(at.x, at.y);
    runner.stepFrames(1);
    EXPECT_EQ(board().levelsPage(), 1);
    // The first page holds 33 levels, so the second starts at 34 and has 40 - 33 = 7 left. They
    // fill cells 0 to 6, and cell 7 is the first one hidden. levelsPage() counts from 0, while the
    // label counts from 1.
    EXPECT_EQ(board().levelCells[0].level->text(), "34");
    EXPECT_TRUE(board().levelCells[6].level->visible());
    EXPECT_FALSE(board().levelCells[7].level->visible());
    EXPECT_EQ(board().pageLabel->text(), "2 / 2");
}
