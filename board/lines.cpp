/*
 * Finds lines by looking outwards from each cell in four directions and counting neighbours of its
 * colour. The counts choose the cell's code, while flags gathered on the way tell whether the run
 * touches the swap and whether a special piece is already in it. Since specialMade is written
 * during the pass, cells visited earlier affect the codes of later ones.
 */
#include "board/lines.h"

namespace rules {

namespace {

bool firesWhenRemoved(int kind)
{
    return kind == kKindRowClearer || kind == kKindColumnClearer || kind == kKindBomb;
}

struct RunFlags {
    bool touchesSwap = false;
    bool seenSpecialMade = false;
    bool hasSpecial = false;
};

// Counts the cells next to (row, col) in direction (dr, dc) that have colour `color`, stopping at
// the first other colour or the edge, and folds what they carry into the flags.
int walk(const Cells& cells, int row, int col, int dr, int dc, int color, bool xIsSwapped,
         int selectedIndex, int targetIndex, RunFlags& flags)
{
    int count = 0;
    for (int r = row + dr, c = col + dc; r >= 0 && r < kBoardRows && c >= 0 && c < kBoardCols;
         r += dr, c += dc) {
        const int i = r * kBoardCols + c;
        const BALL_INFO& cell = cells[i];
        if (cell.color != color) {
            break;
        }
        ++count;
        // Set only once a matching neighbour is found, so a swapped cell standing alone does not
        // count as touching.
        if (xIsSwapped || i == selectedIndex || i == targetIndex) {
            flags.touchesSwap = true;
        }
        if (cell.specialMade == 1) {
            flags.seenSpecialMade = true;
        }
        if (firesWhenRemoved(cell.kind)) {
            flags.hasSpecial = true;
        }
    }
    return count;
}

} // namespace

std::vector<int> searchLines(Cells& cells, CellInts& removeMarks, int selectedIndex,
                             int targetIndex, int anyLine)
{
    std::vector<int> freed;
    // Cleared for the whole board first, because walk reads the marks of cells not yet visited.
    for (BALL_INFO& cell : cells) {
        cell.specialMade = 0;
    }
    for (int x = 0; x < kBoardCells; ++x) {
        BALL_INFO& cell = cells[x];
        removeMarks[x] = kCodeNone;
        const int color = cell.color;
        // Only skulls are skipped. Empty cells would match each other as a colour, so the board
        // should be full here.
        if (color == kColorSkull) {
            continue;
        }
        const int row = x / kBoardCols;
        const int col = x % kBoardCols;
        const bool xIsSwapped = x == selectedIndex || x == targetIndex;
        RunFlags flags;
        flags.hasSpecial = firesWhenRemoved(cell.kind);

        int h = walk(cells, row, col, 0, -1, color, xIsSwapped, selectedIndex, targetIndex, flags);
        h += walk(cells, row, col, 0, 1, color, xIsSwapped, selectedIndex, targetIndex, flags);
        if (anyLine == 0 && !flags.touchesSwap) {
            h = 0;
        }
        int v = walk(cells, row, col, -1, 0, color, xIsSwapped, selectedIndex, targetIndex, flags);
        v += walk(cells, row, col, 1, 0, color, xIsSwapped, selectedIndex, targetIndex, flags);
        // The flag is not reset between the axes: a swapped cell found in the row also lets the
        // column count.
        if (anyLine == 0 && !flags.touchesSwap) {
            v = 0;
        }
        // The counts leave out the cell itself, so 2 means a line of three.
        if (h <= 1 && v <= 1) {
            continue;
        }

        removeMarks[x] = kCodeRemove;
        if (cell.locked == 1) {
            cell.locked = 0;
            removeMarks[x] = kCodeUnlock;
            freed.push_back(x);
        }
        // This gives a plain line of four one special piece: its leftmost cell has h = 3 and
        // becomes the row clearer, and the other three see its mark and keep kCodeRemove. A run
        // already holding a clearer or bomb makes no new one.
        if (flags.seenSpecialMade || flags.hasSpecial) {
            continue;
        }
        // Later rules overwrite earlier ones: a cross beats five, five beats four.
        if (h > 2) {
            removeMarks[x] = kCodeRowClearer;
            cell.specialMade = 1;
        }
        if (v > 2) {
            removeMarks[x] = kCodeColumnClearer;
            cell.specialMade = 1;
        }
        if (h > 3 || v > 3) {
            removeMarks[x] = kCodePinata;
            cell.specialMade = 1;
        }
        if (h > 1 && v > 1) {
            removeMarks[x] = kCodeBomb;
            cell.specialMade = 1;
        }
    }
    return freed;
}

void markPinata(const Cells& cells, CellInts& removeMarks, int color)
{
    for (int i = 0; i < kBoardCells; ++i) {
        if (cells[i].color == color) {
            removeMarks[i] = kCodeRemove;
        }
    }
}

bool hasPinata(const Cells& cells)
{
    for (const BALL_INFO& cell : cells) {
        if (cell.kind == kKindPinata) {
            return true;
        }
    }
    return false;
}

} // namespace rules
