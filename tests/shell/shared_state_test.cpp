/*
 * Checks the sound, music, pause, endless and level state, the sounds that the playing calls send
 * out, and the seed given to the menu. Start values are read into constants before the tests run
 * and compared later. Sounds are judged by the events in the stage's audio log, so that log must
 * be empty when a test begins.
 */
#include "shell/session.h"
#include "shell/shared_state.h"

#include "platform/core/stage.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {
// Read while the program starts, before any test has touched the state.
const bool soundAtStart = isSoundOn();
const bool musicAtStart = isMusicOn();
const bool pausedAtStart = isGamePause();
const bool endlessAtStart = isEndlessMode();
const int levelAtStart = getCurrentLevelNum();

using platform::AudioEvent;

class SharedState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed seed outlives resetSession, so it needs its own clearing. The log is emptied
        // last, so events count from zero whatever the reset did.
        resetSession();
        clearFixedSeed();
        platform::Stage::get().audio().clearLog();
    }
    void TearDown() override
    {
        resetSession();
        clearFixedSeed();
    }
    static const std::vector<AudioEvent>& audio() { return platform::Stage::get().audio().log(); }
};

TEST_F(SharedState, FreshStartAndResetGiveTheStartValues)
{
    EXPECT_TRUE(soundAtStart);
    EXPECT_TRUE(musicAtStart);
    EXPECT_FALSE(pausedAtStart);
    EXPECT_FALSE(endlessAtStart);
    EXPECT_EQ(levelAtStart, 0);

    setSoundState(false);
    setMusicState(false);
    setGamePauseState(true);
    setEndlessMode(true);
    setCurrentLevelNum(42);
    // Proves that each setter took effect; otherwise the checks after the reset could pass with
    // nothing undone.
    EXPECT_FALSE(isSoundOn());
    EXPECT_FALSE(isMusicOn());
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(isEndlessMode());
    EXPECT_EQ(getCurrentLevelNum(), 42);

    resetSession();
    EXPECT_TRUE(isSoundOn());
    EXPECT_TRUE(isMusicOn());
    EXPECT_FALSE(isGamePause());
    EXPECT_FALSE(isEndlessMode());
    EXPECT_EQ(getCurrentLevelNum(), 0);
}

TEST_F(SharedState, EffectsFollowTheSoundSwitchExceptTheAlwaysKind)
{
    playEffect("ef.mp3");
    setSoundState(false);
    playEffect("swapmusic.mp3");
    playEffectAlways("ef_click.mp3");
    setSoundState(true);
    playEffect("ef_click.mp3");

    // Four calls leave three events: swapmusic.mp3 was asked for while sound was off and is
    // missing. The second entry came from playEffectAlways during that same silence, the third
    // from playEffect once sound was back on.
    ASSERT_EQ(audio().size(), 3u);
    const char* expected[] = {"ef.mp3", "ef_click.mp3", "ef_click.mp3"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(audio()[i].channel, AudioEvent::Channel::Effect);
        EXPECT_EQ(audio()[i].op, AudioEvent::Op::Play);
        EXPECT_FALSE(audio()[i].loop);
        EXPECT_EQ(audio()[i].file, expected[i]);
    }
}

TEST_F(SharedState, MenuMusicLoopsAndStops)
{
    playMenuMusic();
    stopBackgroundMusic();

    ASSERT_EQ(audio().size(), 2u);
    EXPECT_EQ(audio()[0].channel, AudioEvent::Channel::Music);
    EXPECT_EQ(audio()[0].op, AudioEvent::Op::Play);
    EXPECT_EQ(audio()[0].file, "mainmenu.mp3");
    EXPECT_TRUE(audio()[0].loop);
    EXPECT_EQ(audio()[1].channel, AudioEvent::Channel::Music);
    EXPECT_EQ(audio()[1].op, AudioEvent::Op::Stop);
}

TEST_F(SharedState, MenuSeedIsTheFixedSeedUntilClearedThenTheClock)
{
    setFixedSeed(1234567);
    EXPECT_EQ(menuSeed(), 1234567);
    // A program option, not game state: a reset between scripted games keeps it.
    resetSession();
    EXPECT_EQ(menuSeed(), 1234567);

    clearFixedSeed();
    // Clock readings on both sides bound the seed, since the second may change between two calls
    // and a comparison with a single reading could fail.
    const long before = static_cast<long>(std::time(nullptr));
    const long seed = menuSeed();
    const long after = static_cast<long>(std::time(nullptr));
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
}
} // namespace
