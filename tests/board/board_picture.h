#pragma once

#include "board/ball_info.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Boards and code grids drawn as text, top row first, so a test reads like the board it sets up.
//
// A cell is one token: a base character and optional suffixes.
//   1-6  fish of that colour       A-F  the same fish, netted
//   S    skull                     P    pinata (colour 7, kind 3)
//   .    empty (colour 0)
//   suffix r row clearer, c column clearer, b bomb, # netted
// A row without spaces has one token per character ("123456"); a row with spaces is split at
// them ("1 2r 3 4 5c 6").
namespace picture {

Cells boardFrom(const std::vector<std::string_view>& rowsFromTop);

// A grid of single digits, top row first: expected search codes and the like.
CellInts intsFrom(const std::vector<std::string_view>& rowsFromTop);

// The reverse of boardFrom and intsFrom, for failure messages.
std::string drawBoard(const Cells& cells);
std::string drawInts(const CellInts& ints);

// The generator behind lrand48, rebuilt from its definition (X' = a X + c mod 2^48, the top 31
// bits returned, srand48 seeding the top 32 bits and 0x330E below), so tests replay the draws
// without calling the library that the code under test calls.
class Lrand48Replay {
public:
    explicit Lrand48Replay(long seed);
    long next();

private:
    std::uint64_t state_;
};

} // namespace picture
