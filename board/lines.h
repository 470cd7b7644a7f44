#pragma once

#include "board/ball_info.h"

#include <vector>

// The search for lines. It removes nothing: it writes one result code per cell (kCodeNone ..
// kCodeUnlock), chooses the cells that become special pieces and frees netted pieces; carrying
// the codes out is wave.h's job.
namespace rules {

// One search over the whole board (calcRemoveBalls without its hand-over to the removal).
//
// Clears every cell's `specialMade`, then visits the cells in index order and writes each cell's
// code into `removeMarks` (every entry is written). With anyLine == 0 only runs that touch
// selectedIndex or targetIndex count (the first search after a swap); with any other value every
// line counts. Skulls are never part of a line.
//
// A netted piece found in a line has its `locked` flag cleared here and gets kCodeUnlock, though
// a later rule for the same cell may still turn that code into a special-piece code (a netted
// piece at the left end of a line of four becomes a row clearer). The returned list holds, in
// visiting order, every cell that was freed, whatever its final code: the screen takes the net
// overlay off exactly those pieces.
std::vector<int> searchLines(Cells& cells, CellInts& removeMarks, int selectedIndex,
                             int targetIndex, int anyLine);

// A fired pinata: every cell of colour `color` gets kCodeRemove; other entries keep their codes.
// (The pinata's own cell is marked by the caller before this.)
void markPinata(const Cells& cells, CellInts& removeMarks, int color);

// True when any cell has kind kKindPinata, netted or not.
bool hasPinata(const Cells& cells);

} // namespace rules
