#pragma once

#include <array>
#include <cstdint>

// The target score and the time limit of level n at index n (1 to 99); index 0 holds 0. Both
// follow from two rules, so they are worked out while compiling and never change.
namespace level_tables {

constexpr int kLastLevel = 99;

// 4000 for level 1, and 2000 more for each level after it.
constexpr std::array<std::int32_t, kLastLevel + 1> scores()
{
    std::array<std::int32_t, kLastLevel + 1> t{};
    t[1] = 4000;
    for (int n = 2; n <= kLastLevel; ++n) {
        t[n] = t[n - 1] + 2000;
    }
    return t;
}

// 60 s for level 1; each later level adds 0.4 of level 1's time up to level 49, then 0.2. Each
// step is summed in double from the float entries and rounded once when stored, which keeps the
// limits exactly as the game has always had them.
constexpr std::array<float, kLastLevel + 1> times()
{
    std::array<float, kLastLevel + 1> t{};
    t[1] = 60.0f;
    for (int n = 2; n <= kLastLevel; ++n) {
        const double share = n <= 49 ? 0.4 : 0.2;
        const double sum = static_cast<double>(t[n - 1]) + static_cast<double>(t[1]) * share;
        t[n] = static_cast<float>(sum);
    }
    return t;
}

} // namespace level_tables

inline constexpr std::array<std::int32_t, level_tables::kLastLevel + 1> g_levelTotalScore =
    level_tables::scores();
inline constexpr std::array<float, level_tables::kLastLevel + 1> g_levelTime =
    level_tables::times();

// Levels past the last (endless mode asks for the next one) read level 99.
std::int32_t getCurLevelScore(int n);
float getCurLevelTime(int n);
