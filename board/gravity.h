#pragma once

#include "board/ball_info.h"
#include "board/random.h"

#include <array>
#include <vector>

// Gravity and refill after a removal (Part C of createNewBalls), and the level's chances of
// skulls and nets among the new pieces.
//
// The random draws come from the game's stream, in this order for each new piece, columns from the
// left, pieces of a column from the top down: colour (% 6 + 1); in level mode the net draw (% 100 <
// lock chance) and the skull draw (% 100 < skull chance); from level 5 on the flip draw (% 2).
namespace rules {

// Percent chance that a new piece is netted: level % 5, none below level 8, 15 above level 50.
int lockChance(int curLevel);
// Percent chance that a new piece is a skull: level % 5, none below level 5.
int skullChance(int curLevel);

// The lowest row of column `col` whose cell is empty (colour 0), or kBoardRows if none.
int getFirstEmptyPos(const Cells& cells, int col);
// The lowest row above `row` in column `col` whose cell is not empty, or kBoardRows if none.
int getReplaceNum(const Cells& cells, int row, int col);

// One step of the drop: the records of cells `p` and `q` (indices, q above p in one column) were
// swapped; the screen swaps its two `pieces` entries the same way, in the same order.
struct GravitySwap {
    int p = 0;
    int q = 0;
};

enum class Flip { Keep, Flip, Unflip };

// A new piece that the refill put into cell `index` (its record is already in `cells`).
struct NewPiece {
    int index = 0;
    int row = 0;
    int col = 0;
    // The row whose centre the piece starts from, above the board: new pieces of a column stand
    // stacked in landing order, `fall` rows above their cells.
    int startRow = 0;
    int fall = 0;           // cells to fall: the number removed from the column
    Flip flip = Flip::Keep; // Keep below level 5: the piece keeps the flip it had
};

struct RefillResult {
    std::vector<GravitySwap> swaps;  // in the order they were made, column by column
    std::vector<NewPiece> newPieces; // in the order they were drawn
    CellInts fallDistance{};         // rows the piece now in each cell has to fall; 0 if none
    int longestFall = 0;             // the most pieces removed from one column
};

// Drops the remaining pieces of every column into the gaps and fills the top of each column with
// new pieces. `removedInColumn` is the count of emptied cells per column (WaveResult). In endless
// mode no draw for nets or skulls is made and `locked` of a new piece is left as the emptied
// record had it. `specialMade` and `spare` travel with their records.
//
// Afterwards every cell holds a piece. When longestFall > 0 the caller adds one to its cascade
// depth and asks for another search.
RefillResult dropAndRefill(Cells& cells, const std::array<int, kBoardCols>& removedInColumn,
                           int curLevel, bool endless, Rand48& random);

} // namespace rules
