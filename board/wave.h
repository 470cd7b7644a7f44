#pragma once

#include "board/ball_info.h"

#include <array>
#include <vector>

// Carrying out the codes of a search: removal with its points, firing of clearing pieces, making
// of new special pieces, freeing of nets, and the count that feeds the gravity (gravity.h).
//
// The cells are changed at once; the screen replays the returned events, in order, on its
// sprites, emitters and pop-ups. An event carries the state the cell had when it was handled,
// because the record has moved on by the time the screen looks.
namespace rules {

enum class WaveEventType {
    // Code 1 reached the cell: hide its piece and give its two galaxy emitters the picture of
    // `color` (which is 0 when a later pass meets a cell it has already emptied). When `kind` was
    // 0 the screen also shows a removal: a burst (`burst`, a pinata is firing, worth 100 points)
    // or otherwise the swap sound, a fly-out of the piece's picture and a flash (`flyOut`).
    Removed,
    // A row clearer was removed: 600 points; start the row blast of row `row`.
    RowBlast,
    // A column clearer was removed: 800 points; start the column blast of column `col`.
    ColumnBlast,
    // A bomb was removed: 900 points; start the bloom of cell `index`.
    BombBlast,
    // A skull was removed: 950 points. Nothing to show beyond the Removed event before it.
    SkullRemoved,
    // Code 6: a net came off: 100 points; overlay off, flash at the cell. `kind` is now 0.
    Unlocked,
    // Codes 2 to 5: the piece becomes a special piece of kind `kind` (points 100, 100, 200, 100).
    // Row and column clearers get their overlay only when `overlay` is set (the colour is one of
    // the six fish); a bomb always gets its overlay; a new pinata shows fish 7. Then the piece
    // pulses to 4 times its size and back, and `praise` tells which pop-up (if any) to run.
    MadeSpecial,
};

enum class Praise { None, Good, Great, Excellent };

struct WaveEvent {
    WaveEventType type = WaveEventType::Removed;
    int pass = 0;  // 0 for the first pass over the board, 1 for the next, ...
    int index = 0; // the cell
    int row = 0;
    int col = 0;
    int code = 0;   // the cell's code when it was handled
    int color = 0;  // Removed: colour before removal; MadeSpecial: colour after (7 for a pinata)
    int kind = 0;   // Removed: kind of the removed piece; MadeSpecial/Unlocked: the new kind
    int points = 0; // added to the score by this event
    bool burst = false;
    bool flyOut = false;
    bool overlay = false;
    Praise praise = Praise::None;
};

struct WaveResult {
    std::vector<WaveEvent> events; // in the order the rules handled them
    int passes = 0;                // full passes over the board (at least 1)
    int removalPoints = 0;         // points of all events
    int countPoints = 0;           // 100 for every cell with code 1 after the passes
    int points = 0;                // removalPoints + countPoints: add this to the score
    std::array<int, kBoardCols> removedInColumn{};
    int removedTotal = 0;
    bool excellent = false; // exactly 8 removed: run the excellent pop-up after the events
};

// Carries out `removeMarks` on `cells` (Parts A and B of createNewBalls).
//
// Passes over all cells in index order, handling every cell by its code; while a clearing piece
// gives code 1 to a cell that had code 0, another full pass follows. Every pass handles every
// code again, on every cell, as the game always has: a cell emptied in an earlier pass is met
// again with colour 0 (so no second blast, but an ordinary piece shows its removal again and,
// while a pinata fires, earns its burst again), and codes 2 to 6 are carried out and paid again.
//
// Blasts write code 1 into `removeMarks` only where the code was 0: pieces being made special or
// freed in this wave survive a blast. Removed cells end with colour 0 and keep their kind until
// the refill; `fallDistance` belongs to gravity.h.
WaveResult carryOutCodes(Cells& cells, CellInts& removeMarks, bool pinataFiring);

} // namespace rules
