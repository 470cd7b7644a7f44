#pragma once

#include <cstdint>
#include <string>

struct LEVEL_INFO {
    std::int32_t rating = 0;   // skulls of the last win, 0 to 3
    std::uint8_t unlocked = 0; // bit 0: may be played
    std::int32_t levelScore = 0;
};

inline constexpr int kLevelCount = 99;
inline constexpr int kProgressFileBytes = 891;

extern LEVEL_INFO g_level_info[kLevelCount];

LEVEL_INFO* getLevelInfo();
void initLevel_Info();
bool loadGameInfo();
void writeGameInfo();
// The writable directory followed by "\gameInfo.txt".
std::string gameInfoPath();
