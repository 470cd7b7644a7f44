#include "shell/level_targets.h"

std::int32_t g_levelTotalScore[100] = {};
float g_levelTime[100] = {};

namespace {
constexpr int kLastLevel = 99;

// Endless mode asks for the level after the last one; the tables end at level 99, and the
// game stays there.
int tableIndex(int n)
{
    if (n < 0) {
        return 0;
    }
    return n > kLastLevel ? kLastLevel : n;
}
} // namespace

void initLevelScores()
{
    g_levelTotalScore[0] = 0;
    g_levelTotalScore[1] = 4000;
    for (int n = 2; n <= kLastLevel; ++n) {
        g_levelTotalScore[n] = g_levelTotalScore[n - 1] + 2000;
    }
}

void initLevelTime()
{
    g_levelTime[0] = 0.0f;
    g_levelTime[1] = 60.0f;
    for (int n = 2; n <= kLastLevel; ++n) {
        const double share = n <= 49 ? 0.4 : 0.2;
        // Summed in double from the float entries, then rounded once when stored.
        const double sum =
            static_cast<double>(g_levelTime[n - 1]) + static_cast<double>(g_levelTime[1]) * share;
        g_levelTime[n] = static_cast<float>(sum);
    }
}

std::int32_t getCurLevelScore(int n)
{
    return g_levelTotalScore[tableIndex(n)];
}

float getCurLevelTime(int n)
{
    return g_levelTime[tableIndex(n)];
}
