#pragma once

// The arithmetic of the swap gesture: which cell a screen point hits, what a drag means, and
// which pairs may be swapped. The screen keeps the selection state and checks nets and skulls.
namespace rules {

// A cell as a share of the screen, in the float precision the board stores them in.
inline constexpr float kCellWidthShare = 1.0f / 6;    // 0.166666672
inline constexpr float kCellHeightShare = 0.569f / 8; // 0.0711250007
// The board's lower edge as a share of the screen height.
inline constexpr double kBoardBottomShare = 0.175;

// The cell under screen point (x, y) on a W x H screen, or -1. Row and column are computed in
// double precision and truncated toward zero, so a point less than one cell below the board's
// lower edge (or left of its left edge) still falls in row 0 (column 0).
int cellAt(double x, double y, int W, int H);

enum class DragKind {
    Tap,     // too short to be a drag: the selection stays
    Refused, // a drag over the board's edge: the selection is dropped, nothing swaps
    Swap,    // swap `from` with `target` (unless the screen finds the target netted)
};

struct DragResult {
    DragKind kind = DragKind::Tap;
    int target = -1;
};

// Classifies the end of a touch that started on cell `from`. dx and dy are start minus end, so
// dx > 0 means the finger moved left and dy > 0 that it moved down (y grows upwards). A tap is
// |dx| < 0.05 W and |dy| < 0.025 H; otherwise horizontal when |dx| > |dy|, vertical on a tie.
DragResult classifyDrag(int from, double dx, double dy, int W, int H);

// True when cells a and b (valid indices) share a column and are one row apart, or share a row
// and are one column apart.
bool areNeighbours(int a, int b);

} // namespace rules
