#include "board/drag.h"

#include "board/ball_info.h"

#include <cmath>

namespace rules {

int cellAt(double x, double y, int W, int H)
{
    const double cellW = static_cast<double>(kCellWidthShare) * W;
    const double cellH = static_cast<double>(kCellHeightShare) * H;
    // Truncation, not flooring: the band just below the board still counts as row 0. The
    // quotients are judged before they become ints: a touch can be anywhere (a script's tap at
    // 1e30), and a cast of a value out of int's range is undefined.
    const double col = (x - 0.0 * W) / cellW;
    const double row = (y - kBoardBottomShare * H) / cellH;
    if (!(col > -1.0 && col < kBoardCols && row > -1.0 && row < kBoardRows)) {
        return -1;
    }
    return static_cast<int>(row) * kBoardCols + static_cast<int>(col);
}

DragResult classifyDrag(int from, double dx, double dy, int W, int H)
{
    if (std::fabs(dx) < 0.05 * W && std::fabs(dy) < 0.025 * H) {
        return {DragKind::Tap, -1};
    }
    const int row = from / kBoardCols;
    const int col = from % kBoardCols;
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx > 0) {
            if (col < 1) {
                return {DragKind::Refused, -1};
            }
            return {DragKind::Swap, from - 1};
        }
        if (col >= kBoardCols - 1) {
            return {DragKind::Refused, -1};
        }
        return {DragKind::Swap, from + 1};
    }
    if (dy > 0) {
        if (row < 1) {
            return {DragKind::Refused, -1};
        }
        return {DragKind::Swap, from - kBoardCols};
    }
    if (row >= kBoardRows - 1) {
        return {DragKind::Refused, -1};
    }
    return {DragKind::Swap, from + kBoardCols};
}

bool areNeighbours(int a, int b)
{
    const int r1 = a / kBoardCols;
    const int c1 = a % kBoardCols;
    const int r2 = b / kBoardCols;
    const int c2 = b % kBoardCols;
    return (c1 == c2 && (r2 == r1 - 1 || r2 == r1 + 1)) ||
           (r1 == r2 && (c2 == c1 - 1 || c2 == c1 + 1));
}

} // namespace rules
