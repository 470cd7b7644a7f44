/*
 * Checks that constructing the app turns sound and music on, that launching it runs the first
 * scene at 24 frames a second, and that background and foreground stop and restart the loop.
 */
#include "shell/app.h"

#include "platform/core/stage.h"
#include "shell/shared_state.h"

#include <gtest/gtest.h>

namespace {
// Null until makeFirstScene is called, which shows that the constructor alone makes no scene.
platform::Scene* firstScene = nullptr;
}

// The program's first scene comes from the menus; here a bare scene stands in for it.
std::unique_ptr<platform::Scene> makeFirstScene()
{
    auto scene = std::make_unique<platform::Scene>();
    firstScene = scene.get();
    return scene;
}

namespace {
TEST(ShoalApp, StartsWithSoundAndMusicOnAndRunsTheFirstSceneAt24Fps)
{
    platform::Stage::get().reset();
    // Both are switched off first, so finding them on is the constructor's doing.
    setSoundState(false);
    setMusicState(false);

    ShoalApp app;
    EXPECT_TRUE(isSoundOn());
    EXPECT_TRUE(isMusicOn());
    EXPECT_EQ(firstScene, nullptr);

    app.launched();
    EXPECT_EQ(platform::Stage::get().frameInterval(), 1.0 / 24.0);
    ASSERT_NE(firstScene, nullptr);
    EXPECT_EQ(platform::Stage::get().runningScene(), firstScene);
    platform::Stage::get().reset();
}

TEST(ShoalApp, BackgroundStopsTheFrameLoopAndForegroundStartsIt)
{
    ShoalApp app;
    platform::FrameLoop& loop = platform::Stage::get().loop();
    ASSERT_TRUE(loop.running());
    app.toBackground();
    EXPECT_FALSE(loop.running());
    // A second call in a row must leave the loop stopped, not toggle it.
    app.toBackground();
    EXPECT_FALSE(loop.running());
    app.toForeground();
    EXPECT_TRUE(loop.running());
}
} // namespace
