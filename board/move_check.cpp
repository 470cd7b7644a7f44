/*
 * Looks for one playable move, for a hint or to learn that the board is stuck. A pinata on the
 * board settles it at once; otherwise each neighbouring swap is tried on the real cells, measured
 * and undone. The search stops at the first swap that makes a line, so the answer depends on
 * visiting order, not on the size of the line.
 */
#include "board/move_check.h"

#include "board/lines.h"

#include <utility>

namespace rules {

namespace {

// Cells of colour `color` next to (row, col) in direction (dr, dc), at most two, stopping at the
// first other colour or the edge.
int sameColorRun(const Cells& cells, int row, int col, int dr, int dc, int color)
{
    int count = 0;
    for (int step = 1; step <= 2; ++step) {
        const int r = row + dr * step;
        const int c = col + dc * step;
        if (r < 0 || r >= kBoardRows || c < 0 || c >= kBoardCols) {
            break;
        }
        if (cells[r * kBoardCols + c].color != color) {
            break;
        }
        ++count;
    }
    return count;
}

} // namespace

// Takes a mutable board because findMove swaps cells while searching, though they are back in
// place when it returns.
bool isExistMove(Cells& cells)
{
    return findMove(cells).has_value();
}

std::optional<Move> findMove(Cells& cells)
{
    if (hasPinata(cells)) {
        Move fire;
        // Pairs the first pinata with the first fish that is neither netted nor itself a pinata;
        // the two need not be neighbours.
        for (int x = 0; x < kBoardCells; ++x) {
            const BALL_INFO& cell = cells[x];
            if (cell.kind == kKindPinata && fire.first < 0) {
                fire.first = x;
            } else if (cell.color >= 1 && cell.color <= 6 && cell.kind != kKindPinata &&
                       cell.locked != 1 && fire.second < 0) {
                fire.second = x;
            }
        }
        // A board of pinatas, skulls and nets only: the pinata is still the move.
        if (fire.second < 0) {
            fire.second = fire.first;
        }
        return fire;
    }
    for (int i = 0; i < kBoardRows; ++i) {
        for (int j = 0; j < kBoardCols; ++j) {
            const int a = i * kBoardCols + j;
            if (cells[a].locked == 1) {
                continue;
            }
            for (int k = i - 1; k <= i + 1; ++k) {
                for (int l = j - 1; l <= j + 1; ++l) {
                    if (k < 0 || k >= kBoardRows || l < 0 || l >= kBoardCols) {
                        continue;
                    }
                    // Drops the cell itself and the diagonals, leaving below, left, right and
                    // above, in that order.
                    if ((k == i && l == j) || (k != i && l != j)) {
                        continue;
                    }
                    const int b = k * kBoardCols + l;
                    if (cells[b].locked == 1) {
                        continue;
                    }
                    std::swap(cells[a], cells[b]);
                    // Only the piece arriving at a is tested. The one sent to b gets its turn when
                    // the loops reach the pair from the other side.
                    const BALL_INFO& moved = cells[a];
                    if (moved.color == kColorSkull || moved.locked == 1) {
                        std::swap(cells[a], cells[b]);
                        continue;
                    }
                    // The colour is copied because `moved` refers to cells[a], which changes again
                    // when the swap is undone.
                    const int c = moved.color;
                    const int vertical =
                        sameColorRun(cells, i, j, 1, 0, c) + sameColorRun(cells, i, j, -1, 0, c);
                    const int horizontal =
                        sameColorRun(cells, i, j, 0, 1, c) + sameColorRun(cells, i, j, 0, -1, c);
                    std::swap(cells[a], cells[b]);
                    // Two matches beside the arriving piece make three. With colours 1 1 2 1 in a
                    // row, swapping columns 2 and 3 brings a 1 next to two others, so horizontal
                    // is 2.
                    if (vertical >= 2 || horizontal >= 2) {
                        return Move{a, b};
                    }
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace rules
