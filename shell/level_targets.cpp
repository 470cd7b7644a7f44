#include "shell/level_targets.h"

namespace {
// Endless mode asks for the level after the last one; the tables end at level 99, and the
// game stays there.
int tableIndex(int n)
{
    if (n < 0) {
        return 0;
    }
    return n > level_tables::kLastLevel ? level_tables::kLastLevel : n;
}
} // namespace

std::int32_t getCurLevelScore(int n)
{
    return g_levelTotalScore[tableIndex(n)];
}

float getCurLevelTime(int n)
{
    return g_levelTime[tableIndex(n)];
}
