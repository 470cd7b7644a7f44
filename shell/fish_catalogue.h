#pragma once

#include <string>

inline constexpr int kFishAryCount = 61;

extern std::string fishAry[kFishAryCount];
extern std::string g_fishResetAry[9];
extern std::string underSeaAry[5];

// Draws the six fish of a game; every caller passes 61.
void resetFishTexture(int count);
// Puts fishAry back in its start order and empties g_fishResetAry (tests and scripted runs).
void resetFishCatalogue();
