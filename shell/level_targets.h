/*
 * Per-level score and time tables, zero until their init functions run.
 */
#pragma once

#include <cstdint>

extern std::int32_t g_levelTotalScore[100];
extern float g_levelTime[100];

void initLevelScores();
void initLevelTime();
std::int32_t getCurLevelScore(int n);
float getCurLevelTime(int n);
