#pragma once

#include <array>
#include <cstdint>

// The board cell record: copied and swapped whole.
struct BALL_INFO {
    std::int32_t color = 0; // 0 empty, 1-6 the game's fish, 7 pinata, 8 skull
    std::int32_t kind = 0;  // 0 ordinary, 1 row clearer, 2 column clearer, 3 pinata, 4 bomb
    std::int32_t spare = 0;
    std::int32_t specialMade = 0;
    std::int32_t locked = 0;
};
static_assert(sizeof(BALL_INFO) == 20);

inline constexpr int kBoardRows = 8;
inline constexpr int kBoardCols = 6;
inline constexpr int kBoardCells = kBoardRows * kBoardCols;

// Cell index = row * kBoardCols + col, row 0 at the bottom, column 0 at the left.
using Cells = std::array<BALL_INFO, kBoardCells>;
// One int per cell: the result codes of a search, fall distances, and the like.
using CellInts = std::array<int, kBoardCells>;

inline constexpr int kColorEmpty = 0;
inline constexpr int kColorPinata = 7;
inline constexpr int kColorSkull = 8;

inline constexpr int kKindOrdinary = 0;
inline constexpr int kKindRowClearer = 1;
inline constexpr int kKindColumnClearer = 2;
inline constexpr int kKindPinata = 3;
inline constexpr int kKindBomb = 4;

// Result codes of a search.
inline constexpr int kCodeNone = 0;
inline constexpr int kCodeRemove = 1;
inline constexpr int kCodeRowClearer = 2;
inline constexpr int kCodeColumnClearer = 3;
inline constexpr int kCodePinata = 4;
inline constexpr int kCodeBomb = 5;
inline constexpr int kCodeUnlock = 6;
