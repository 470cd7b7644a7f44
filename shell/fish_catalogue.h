#pragma once

#include <array>
#include <string>

inline constexpr int kFishAryCount = 61;

using FishOrder = std::array<std::string, kFishAryCount>;
using FishSet = std::array<std::string, 9>;

// The catalogue in its start order: the 59 fish, then the skull and the pinata.
const FishOrder& fishCatalogue();

// The running session's catalogue, in the order the draws left it, and its game's set.
FishOrder& fishAry();
FishSet& g_fishResetAry();
extern const std::array<std::string, 5> underSeaAry;

// Draws the six fish of a game; every caller passes 61.
void resetFishTexture(int count);
