/*
 * Closes the gaps a removal left and tops up the columns in place. Swapping the lowest gap with
 * the nearest piece above gathers a column's emptied records at its top, where new pieces
 * overwrite them. The result records each step for the caller.
 */
#include "board/gravity.h"

#include <algorithm>
#include <utility>

namespace rules {

int lockChance(int curLevel)
{
    if (curLevel < 8) {
        return 0;
    }
    if (curLevel > 50) {
        return 15;
    }
    // A five-level cycle: level 9 gives 4 percent, level 10 none.
    return curLevel % 5;
}

int skullChance(int curLevel)
{
    if (curLevel < 5) {
        return 0;
    }
    return curLevel % 5;
}

int getFirstEmptyPos(const Cells& cells, int col)
{
    for (int row = 0; row < kBoardRows; ++row) {
        if (cells[row * kBoardCols + col].color == kColorEmpty) {
            return row;
        }
    }
    return kBoardRows;
}

int getReplaceNum(const Cells& cells, int row, int col)
{
    for (int r = row + 1; r < kBoardRows; ++r) {
        if (cells[r * kBoardCols + col].color != kColorEmpty) {
            return r;
        }
    }
    return kBoardRows;
}

RefillResult dropAndRefill(Cells& cells, const std::array<int, kBoardCols>& removedInColumn,
                           int curLevel, bool endless, Rand48& random)
{
    RefillResult result;
    const int lock = lockChance(curLevel);
    const int skull = skullChance(curLevel);
    for (int col = 0; col < kBoardCols; ++col) {
        const int n = removedInColumn[col];
        for (;;) {
            const int p = getFirstEmptyPos(cells, col);
            // With n = 2 the column is packed once its first gap is row 6. n must match the
            // column's real gaps: were it smaller, q would reach kBoardRows and index outside the
            // column.
            if (p >= kBoardRows - n) {
                break;
            }
            const int q = getReplaceNum(cells, p, col);
            const int pi = p * kBoardCols + col;
            const int qi = q * kBoardCols + col;
            result.swaps.push_back({pi, qi});
            // A piece moves at most once, so this is its whole fall.
            result.fallDistance[pi] = q - p;
            std::swap(cells[pi], cells[qi]);
        }

        for (int k = 0; k < n; ++k) {
            const int row = kBoardRows - k - 1;
            const int t = row * kBoardCols + col;
            BALL_INFO& cell = cells[t];
            cell.kind = kKindOrdinary;
            cell.color = static_cast<int>(random.next() % 6) + 1;
            if (!endless) {
                // Both draws are made even at chance 0, so the odds never shift the random stream.
                cell.locked = random.next() % 100 < lock ? 1 : 0;
                if (random.next() % 100 < skull) {
                    cell.color = kColorSkull;
                }
            }
            NewPiece piece;
            piece.index = t;
            piece.row = row;
            piece.col = col;
            // For n = 3 the pieces for rows 7, 6, 5 start at 10, 9, 8.
            piece.startRow = kBoardRows + n - k - 1;
            piece.fall = n;
            if (curLevel > 4) {
                piece.flip = random.next() % 2 == 0 ? Flip::Flip : Flip::Unflip;
            }
            result.newPieces.push_back(piece);
            result.fallDistance[t] = n;
        }
        result.longestFall = std::max(result.longestFall, n);
    }
    return result;
}

} // namespace rules
