/*
 * Drives the launched app from screen to screen and checks that what happens on one screen is what
 * the next one shows. Set-up runs past the splash, so each test starts on the main menu and taps
 * its way on. Screens are looked up again after each change, because the earlier pointer belongs
 * to a screen that has been left. Only the wins are not played by touch: a score is written
 * through the probe and booked with bookScore(), which also opens the next level.
 */
#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"
#include "screens/menus/splash.h"
#include "shell/app.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The whole way in, by touches only: splash, main menu, level select, the game screen, and
// back to find the progress kept.
class JourneyTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        recordScreen(0, 0);
        runner.launch(app);
        // Long enough for the splash to end by itself; the tests assert the main menu straight
        // away.
        runner.stepSeconds(7.1);
    }

    // Tiles count from 0, so tile k is level k + 1. The frame after the tap lets a change of
    // screen take effect before the caller looks for the new one.
    void tapTile(int k)
    {
        const platform::Rect box = screenState(screen<LevelSelect>()).levelTiles[k]->boundingBox();
        runner.tap(box.x + box.width / 2, box.y + box.height / 2);
        runner.stepFrames(1);
    }

    ShoalApp app;
};

TEST_F(JourneyTest, LevelWonOnTheGameScreenShowsOnTheLevelSelect)
{
    ASSERT_NE(screen<MainMenu>(), nullptr);
    tapButton(screenState(screen<MainMenu>()).playButton);
    tapButton(screenState(screen<MainMenu>()).levelsButton);
    ASSERT_NE(screen<LevelSelect>(), nullptr);
    // Tried before the win on purpose: the same tap opens level 2 at the end, so it is the win
    // that unlocked it.
    tapTile(1);
    EXPECT_NE(screen<LevelSelect>(), nullptr) << "level 2 is still locked";
    tapTile(0);

    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    const GameSceneProbe probe(*game);
    EXPECT_EQ(probe.match().curLevel, 1);
    runner.stepSeconds(20); // two thirds of the minute left: two skulls
    probe.match().score = 4100;
    probe.bookScore();
    EXPECT_EQ(probe.match().curLevel, 2);

    tapButton(probe.nodes().pauseButton);
    tapButton(probe.nodes().homeButton);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    tapButton(screenState(screen<MainMenu>()).playButton);
    tapButton(screenState(screen<MainMenu>()).levelsButton);
    LevelSelect* select = screen<LevelSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(screenState(select).levelTiles[1]->visible());
    // Index 0 is level 1. Two skulls fill the left and centre places and leave the right one
    // empty, matching the 40 of 60 seconds left at the win.
    EXPECT_TRUE(screenState(select).leftSkulls[0]->visible());
    EXPECT_TRUE(screenState(select).centerSkulls[0]->visible());
    EXPECT_FALSE(screenState(select).rightSkulls[0]->visible());
    tapTile(1);
    ASSERT_NE(screen<GameScene>(), nullptr);
    EXPECT_EQ(GameSceneProbe(*screen<GameScene>()).match().curLevel, 2);
}

// A progress file its owner made read-only is not replaced by a win: the win stays in memory,
// the game screen says it was not saved, and the main menu does not read the old file over it.
TEST_F(JourneyTest, WinThatCannotBeSavedStaysForTheRestOfTheRun)
{
    ASSERT_NE(screen<MainMenu>(), nullptr);
    const std::vector<char> kept(891, 0);
    {
        // The inner block closes the stream, so all the bytes are on file before the permissions
        // change.
        std::ofstream out(gameInfoPath(), std::ios::binary);
        out.write(kept.data(), static_cast<std::streamsize>(kept.size()));
    }
    // This replaces the whole mode, leaving the owner's read right alone, which the comparison at
    // the end needs to read the file back.
    std::filesystem::permissions(gameInfoPath(), std::filesystem::perms::owner_read);

    tapButton(screenState(screen<MainMenu>()).playButton);
    tapButton(screenState(screen<MainMenu>()).levelsButton);
    tapTile(0);
    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    const GameSceneProbe probe(*game);
    probe.match().score = 4100;
    probe.bookScore();
    ASSERT_EQ(probe.match().curLevel, 2);
    ASSERT_NE(probe.nodes().noticeLabel, nullptr);
    EXPECT_TRUE(probe.nodes().noticeLabel->visible());

    tapButton(probe.nodes().pauseButton);
    tapButton(probe.nodes().homeButton);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    tapButton(screenState(screen<MainMenu>()).playButton);
    tapButton(screenState(screen<MainMenu>()).levelsButton);
    ASSERT_NE(screen<LevelSelect>(), nullptr);
    // Opens only if the win is still in memory, since the file on disk has no record of it.
    tapTile(1);
    ASSERT_NE(screen<GameScene>(), nullptr) << "level 2 should be open";
    EXPECT_EQ(GameSceneProbe(*screen<GameScene>()).match().curLevel, 2);

    // Both contents and mode are checked because a read-only file can still be swapped for a new
    // one by a rename, if its directory allows writing.
    std::ifstream in(gameInfoPath(), std::ios::binary);
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), kept);
    EXPECT_EQ(std::filesystem::status(gameInfoPath()).permissions(),
              std::filesystem::perms::owner_read);
}

TEST_F(JourneyTest, EndlessModeStartsAtLevelOneWithoutTimeBar)
{
    // Endless goes from the mode choice straight to the game, with no level select between.
    ASSERT_NE(screen<MainMenu>(), nullptr);
    tapButton(screenState(screen<MainMenu>()).playButton);
    tapButton(screenState(screen<MainMenu>()).endlessButton);
    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    const GameSceneProbe probe(*game);
    EXPECT_TRUE(isEndlessMode());
    EXPECT_EQ(probe.match().curLevel, 1);
    EXPECT_FALSE(probe.nodes().timeBar->visibleInTree());
    EXPECT_EQ(hostCallCount("loadFullAds"), 2);
}
