#include "shell/level_targets.h"

#include <gtest/gtest.h>

namespace {

// Read while the program starts: the targets are there before any screen has run.
const float timeAtStart = getCurLevelTime(99);
const std::int32_t scoreAtStart = getCurLevelScore(99);

TEST(LevelTargets, SetBeforeAnyScreenRuns)
{
    EXPECT_EQ(timeAtStart, 1812.0f);
    EXPECT_EQ(scoreAtStart, 200000);
}

TEST(LevelTargets, KnownLevels)
{
    struct Case {
        int level;
        std::int32_t score;
        float seconds;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 4000, 60}, Case{2, 6000, 84}, Case{10, 22000, 276},
                         Case{49, 100000, 1212}, Case{50, 102000, 1224}, Case{99, 200000, 1812}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(getCurLevelScore(c.level), c.score);
        EXPECT_EQ(getCurLevelTime(c.level), c.seconds);
    }
}

TEST(LevelTargets, StepsAre2000PointsAnd24ThenFrom50On12Seconds)
{
    for (int n = 2; n <= 99; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(getCurLevelScore(n) - getCurLevelScore(n - 1), 2000);
        EXPECT_EQ(getCurLevelTime(n) - getCurLevelTime(n - 1), n <= 49 ? 24.0f : 12.0f);
    }
}

// Endless mode asks for the level after the last; the tables end at 99 and so does the game.
TEST(LevelTargets, LevelsPastTheTableReadLevel99)
{
    for (int n : {100, 101, 5000}) {
        EXPECT_EQ(getCurLevelScore(n), 200000) << n;
        EXPECT_EQ(getCurLevelTime(n), 1812.0f) << n;
    }
    EXPECT_EQ(getCurLevelScore(-1), 0);
    EXPECT_EQ(getCurLevelTime(-1), 0.0f);
}
} // namespace
