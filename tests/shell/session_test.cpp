/*
 * Checks that resetSession brings a game's state back to that of a new program, and that each
 * thread holds its own copy of that state. playAbout changes the state and expectFresh compares it
 * with the start values, so a value added to one belongs in the other as well.
 */
#include "shell/session.h"

#include "host/host.h"
#include "shell/fish_catalogue.h"
#include "shell/progress.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Everything a game can leave behind, changed through the game's own calls.
void playAbout()
{
    setSoundState(false);
    setMusicState(false);
    setGamePauseState(true);
    setEndlessMode(true);
    setCurrentLevelNum(42);
    recordScreen(1080, 1920);
    initLevel_Info();
    getLevelInfo()[3].rating = 2;
    gameRandom().seed(77);
    resetFishTexture(kFishAryCount);
    host::onRate();
}

void expectFresh()
{
    EXPECT_TRUE(isSoundOn());
    EXPECT_TRUE(isMusicOn());
    EXPECT_FALSE(isGamePause());
    EXPECT_FALSE(isEndlessMode());
    EXPECT_EQ(getCurrentLevelNum(), 0);
    EXPECT_EQ(getScreenWidth(), 0);
    EXPECT_EQ(getScreenHeight(), 0);
    EXPECT_EQ(getScaleValX(), 0.0f);
    EXPECT_EQ(getScaleRateY(100), 0.0f);
    // No level is open here, not even level 1: a fresh session does not yet hold the starting
    // progress.
    for (const LEVEL_INFO& info : g_level_info()) {
        EXPECT_EQ(info.unlocked, 0);
        EXPECT_EQ(info.rating, 0);
    }
    EXPECT_EQ(fishAry(), fishCatalogue());
    EXPECT_EQ(g_fishResetAry(), FishSet{});
    EXPECT_EQ(gameRandom(), rules::Rand48{});
}

TEST(Session, ResetGivesWhatANewProgramHasAndKeepsTheProgramsWiring)
{
    int told = 0;
    setSwitchListener([&] { ++told; });
    setFixedSeed(31);
    playAbout();
    ASSERT_EQ(told, 2);
    ASSERT_FALSE(host::callLog().empty());

    resetSession();
    expectFresh();
    EXPECT_TRUE(host::callLog().empty());
    EXPECT_EQ(menuSeed(), 31);
    setSoundState(false);
    // Reaching exactly 3 also shows that the reset turned both switches back on without calling
    // the listener.
    EXPECT_EQ(told, 3) << "the switch listener was lost";

    // The listener refers to the local told, so it must be detached before the test returns.
    setSwitchListener(nullptr);
    clearFixedSeed();
    resetSession();
}

// Games played side by side: a thread starts on a session of its own, and what it does there
// reaches no other thread's.
TEST(Session, EachThreadPlaysOnItsOwn)
{
    resetSession();
    playAbout();
    // Draws from a copy, so the session's own generator does not advance.
    const long next = rules::Rand48(gameRandom()).next();
    std::thread other([] {
        expectFresh();
        playAbout();
        gameRandom().seed(5);
    });
    other.join();
    EXPECT_FALSE(isSoundOn());
    EXPECT_EQ(getCurrentLevelNum(), 42);
    EXPECT_EQ(getLevelInfo()[3].rating, 2);
    EXPECT_EQ(gameRandom().next(), next);
    resetSession();
}

} // namespace
