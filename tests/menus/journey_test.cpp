#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"
#include "screens/menus/splash.h"
#include "shell/app.h"

// The whole way in, by touches only: splash, main menu, level select, the game screen, and
// back to find the progress kept.
class JourneyTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        recordScreen(0, 0);
        runner.launch(app);
        runner.stepSeconds(7.1);
    }

    void tapTile(int k)
    {
        const platform::Rect box = screen<LevelSelect>()->levelTiles[k]->boundingBox();
        runner.tap(box.x + box.width / 2, box.y + box.height / 2);
        runner.stepFrames(1);
    }

    ShoalApp app;
};

TEST_F(JourneyTest, LevelWonOnTheGameScreenShowsOnTheLevelSelect)
{
    ASSERT_NE(screen<MainMenu>(), nullptr);
    tapButton(screen<MainMenu>()->playButton);
    tapButton(screen<MainMenu>()->levelsButton);
    ASSERT_NE(screen<LevelSelect>(), nullptr);
    tapTile(1);
    EXPECT_NE(screen<LevelSelect>(), nullptr) << "level 2 is still locked";
    tapTile(0);

    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GameSceneProbe(*game).level().curLevel, 1);
    runner.stepSeconds(20); // two thirds of the minute left: two skulls
    GameSceneProbe(*game).level().score = 4100;
    GameSceneProbe(*game).bookScore();
    EXPECT_EQ(GameSceneProbe(*game).level().curLevel, 2);

    tapButton(GameSceneProbe(*game).nodes().pauseButton);
    tapButton(GameSceneProbe(*game).nodes().homeButton);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    tapButton(screen<MainMenu>()->playButton);
    tapButton(screen<MainMenu>()->levelsButton);
    LevelSelect* select = screen<LevelSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->levelTiles[1]->visible());
    EXPECT_TRUE(select->leftSkulls[0]->visible());
    EXPECT_TRUE(select->centerSkulls[0]->visible());
    EXPECT_FALSE(select->rightSkulls[0]->visible());
    tapTile(1);
    ASSERT_NE(screen<GameScene>(), nullptr);
    EXPECT_EQ(GameSceneProbe(*screen<GameScene>()).level().curLevel, 2);
}

TEST_F(JourneyTest, EndlessModeStartsAtLevelOneWithoutTimeBar)
{
    ASSERT_NE(screen<MainMenu>(), nullptr);
    tapButton(screen<MainMenu>()->playButton);
    tapButton(screen<MainMenu>()->endlessButton);
    GameScene* game = screen<GameScene>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(isEndlessMode());
    EXPECT_EQ(GameSceneProbe(*game).level().curLevel, 1);
    EXPECT_FALSE(GameSceneProbe(*game).nodes().timeBar->visibleInTree());
    EXPECT_EQ(hostCallCount("loadFullAds"), 2);
}
