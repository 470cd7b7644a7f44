/*
 * Drives the splash screen frame by frame on the headless runner and checks when it hands over to
 * the main menu, which pictures it shows and what it records about the screen. The hand-over tests
 * start from makeFirstScene(), while the other two build the splash directly. The count of
 * "loadFullAds" calls in the host log stands in for the number of menus set up, so a second menu
 * made by mistake would show there.
 */
#include "screen_fixture.h"

#include "platform/core/texture_cache.h"
#include "screens/menus/main_menu.h"
#include "screens/menus/splash.h"
#include "shell/app.h"

#include <string>

class SplashTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The base set-up records 640 by 1136; zeroing it makes any size read later one that the
        // screen itself recorded.
        recordScreen(0, 0);
    }
    void TearDown() override
    {
        // The flag outlives a test, and a failed ASSERT leaves the body before it is lowered, so
        // it is lowered here too.
        platform::setAssetsArriving(false);
        ScreenTest::TearDown();
    }
};

TEST_F(SplashTest, GivesWayOnlyOnceMoreThanSevenSecondsHavePassed)
{
    // Steps that add up to 7.0 exactly in float arithmetic.
    runner.setStep(0.25);
    show(makeFirstScene());
    // 28 frames of 0.25 s give 7.0 s, where the splash must still stand; frame 29 reaches 7.25 s
    // and changes the screen.
    runner.stepFrames(28);
    EXPECT_NEAR(platform::Stage::get().time(), 7.0, 1e-9);
    ASSERT_NE(screen<Splash>(), nullptr);
    EXPECT_FLOAT_EQ(screenState(screen<Splash>()).elapsedTime, 7.0f);
    EXPECT_EQ(hostCallCount("loadFullAds"), 0);

    runner.stepFrames(1);
    EXPECT_NE(screen<MainMenu>(), nullptr);
    runner.stepFrames(20);
    // Only one main menu was made: one advertisement request, at its set-up.
    EXPECT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(hostCallCount("loadFullAds"), 1);
}

TEST_F(SplashTest, WaitsForAPackStillArrivingAndGivesWayTheFrameAfterItIsIn)
{
    runner.setStep(0.25);
    platform::setAssetsArriving(true);
    show(makeFirstScene());
    // 60 frames are 15 s, over twice the normal wait, so only the arriving pack can be holding the
    // splash.
    runner.stepFrames(60);
    ASSERT_NE(screen<Splash>(), nullptr);
    EXPECT_EQ(hostCallCount("loadFullAds"), 0);
    platform::setAssetsArriving(false);
    runner.stepFrames(1);
    EXPECT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(hostCallCount("loadFullAds"), 1);
}

TEST_F(SplashTest, MarkFramesReadTwoThenThreeDigitNames)
{
    show(Splash::createScene());
    Splash* splash = screen<Splash>();
    ASSERT_NE(splash, nullptr);
    const std::string expected[Splash::kMarkFrameCount] = {
        "splash_mark_01.png", "splash_mark_02.png",  "splash_mark_03.png",  "splash_mark_04.png",
        "splash_mark_05.png", "splash_mark_06.png",  "splash_mark_07.png",  "splash_mark_08.png",
        "splash_mark_09.png", "splash_mark_010.png", "splash_mark_011.png", "splash_mark_012.png"};
    for (int i = 0; i < Splash::kMarkFrameCount; ++i) {
        EXPECT_EQ(screenState(splash).markFrames[i].pictureName(), expected[i]);
        EXPECT_EQ(screenState(splash).markFrames[i].rect, (platform::Rect{0, 0, 255, 247}));
    }
    EXPECT_EQ(screenState(splash).markSprite->frame().pictureName(), "splash_mark_01.png");
    EXPECT_EQ(screenState(splash).markSprite->runningActionCount(), 1u);
}

TEST_F(SplashTest, RecordsTruncatedScreenSizeAndStartingState)
{
    runner.stage().setScreenSize({1080.9f, 1920.6f});
    setCurrentLevelNum(42);
    show(Splash::createScene());
    // The fractions are cut off, not rounded: 1080.9 gives 1080 and 1920.6 gives 1920. The scales
    // use the cut sizes, so x is 1080 / 640 = 1.6875.
    EXPECT_EQ(getScreenWidth(), 1080);
    EXPECT_EQ(getScreenHeight(), 1920);
    EXPECT_FLOAT_EQ(getScaleValX(), 1.6875f);
    EXPECT_FLOAT_EQ(getScaleValY(), static_cast<float>(1920 / 1136.0));
    EXPECT_EQ(getCurrentLevelNum(), 1);

    Splash* splash = screen<Splash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(screenState(splash).markSprite->position(), (platform::Vec2{540, 960}));
    EXPECT_FLOAT_EQ(screenState(splash).markSprite->scaleX(), 1.6875f);
    const auto children = splash->children();
    const auto name = std::find_if(children.begin(), children.end(), [](platform::Node* n) {
        auto* s = dynamic_cast<platform::Sprite*>(n);
        return s != nullptr && s->pictureName() == "comName.png";
    });
    ASSERT_NE(name, children.end());
    // The name keeps its place in a 640 by 1136 layout: 317 of 640 across becomes 534.9375 of
    // 1080.
    EXPECT_FLOAT_EQ((*name)->position().x, 1080 * 317 / 640.0f);
    EXPECT_FLOAT_EQ((*name)->position().y, static_cast<float>(1920 * 336.5 / 1136.0));
    EXPECT_FLOAT_EQ((*name)->scaleY(), getScaleValY());
}
