#pragma once

#include "board/ball_info.h"
#include "board/random.h"

// Dealing a board so that no two neighbouring cells start with the same fish: a fresh deal
// never holds a ready-made line or even a pair.
//
// Every colour is one value of the game's stream per try, reduced with % 6 and raised by one.
namespace rules {

// Draws the colour for cell `index`, redrawing while it equals the colour of the cell with the
// index one lower or (above row 0) of the cell directly below. Index order matters: for column 0
// the cell "one lower" is the last cell of the row below, and it is compared all the same.
// Cell 0 takes its first draw.
int dealColor(const Cells& cells, int index, Rand48& random);

// Deals one cell: clears `kind` and `locked`, then draws its colour with dealColor.
// `spare` and `specialMade` travel untouched.
void dealCell(Cells& cells, int index, Rand48& random);

// Deals every cell in index order (row 0 left to right, then row 1, ...).
void dealBoard(Cells& cells, Rand48& random);

} // namespace rules
