#include "screen_fixture.h"

#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"

#include <cstdlib>
#include <vector>

using MainMenuTest = ScreenTest;

TEST_F(MainMenuTest, WithoutProgressFileStartsFromLevelOneOnly)
{
    g_level_info[5].unlocked = 1;
    g_level_info[5].rating = 2;
    show(MainMenu::createScene());
    EXPECT_EQ(g_level_info[0].unlocked, 1);
    EXPECT_EQ(g_level_info[5].unlocked, 0);
    EXPECT_EQ(g_level_info[5].rating, 0);
}

TEST_F(MainMenuTest, EveryVisitReloadsTheProgressFile)
{
    initLevel_Info();
    g_level_info[0].rating = 3;
    g_level_info[1].unlocked = 1;
    g_level_info[1].levelScore = 250;
    writeGameInfo();
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        std::fill(std::begin(g_level_info), std::end(g_level_info), LEVEL_INFO{});
        show(MainMenu::createScene());
        EXPECT_EQ(g_level_info[0].rating, 3);
        EXPECT_EQ(g_level_info[1].unlocked, 1);
        EXPECT_EQ(g_level_info[1].levelScore, 250);
    }
    EXPECT_EQ(hostCallCount("loadFullAds"), 3);
}

TEST_F(MainMenuTest, AsksForAnAdvertAtZeroFiftyAndHundredSeconds)
{
    show(MainMenu::createScene());
    runner.stepSeconds(120);
    std::vector<double> times;
    for (const host::HostCall& call : host::callLog()) {
        EXPECT_EQ(call.name, "loadFullAds");
        times.push_back(call.time);
    }
    ASSERT_EQ(times.size(), 3u);
    const double frame = runner.step();
    EXPECT_NEAR(times[0], 0, frame);
    EXPECT_NEAR(times[1], 50, frame);
    EXPECT_NEAR(times[2], 100, frame);
}

TEST_F(MainMenuTest, SeedsTheSharedGeneratorWithTheMenuSeed)
{
    setFixedSeed(4711);
    show(MainMenu::createScene());
    const long first = lrand48();
    const long second = lrand48();
    srand48(4711);
    EXPECT_EQ(first, lrand48());
    EXPECT_EQ(second, lrand48());
}

TEST_F(MainMenuTest, MenuMusicRestartsOnlyWhenMusicIsOn)
{
    using platform::AudioEvent;
    show(MainMenu::createScene());
    const auto& log = platform::Stage::get().audio().log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, AudioEvent::Op::Stop);
    EXPECT_EQ(log[1].file, "mainmenu.mp3");
    EXPECT_TRUE(log[1].loop);

    platform::Stage::get().audio().clearLog();
    setMusicState(false);
    show(MainMenu::createScene());
    EXPECT_TRUE(log.empty());
}

TEST_F(MainMenuTest, PlayRevealsTheModesWithoutAnAdvert)
{
    show(MainMenu::createScene());
    MainMenu* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->playButton->visible());
    EXPECT_FALSE(menu->endlessButton->visible());
    EXPECT_FALSE(menu->levelsButton->visible());
    EXPECT_FALSE(menu->modeMask->visible());

    menu->actPlay(nullptr);
    EXPECT_FALSE(menu->playButton->visible());
    EXPECT_TRUE(menu->endlessButton->visible());
    EXPECT_TRUE(menu->levelsButton->visible());
    EXPECT_TRUE(menu->modeMask->visible());
    EXPECT_EQ(effectCount("ef_click.mp3"), 1);
    EXPECT_EQ(hostCallCount("loadFullAds"), 1);
}

TEST_F(MainMenuTest, LevelsButtonClearsEndlessAndOpensLevelSelect)
{
    setEndlessMode(true);
    show(MainMenu::createScene());
    MainMenu* menu = screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
    menu->actPlay(nullptr);
    const platform::Rect box = menu->levelsButton->boundingBox();
    runner.tap(box.x + box.width / 2, box.y + box.height / 2);
    runner.stepFrames(1);
    EXPECT_NE(screen<LevelSelect>(), nullptr);
    EXPECT_FALSE(isEndlessMode());
    EXPECT_EQ(hostCallCount("loadFullAds"), 2);
    EXPECT_EQ(effectCount("ef_click.mp3"), 2);
}
