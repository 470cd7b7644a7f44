/*
 * Checks how touch points map to cells, how a drag is classified and which cells count as
 * neighbours. The first two run from tables of named cases, the last from a plain loop over pairs.
 * Cells are numbered row * 6 + column from the bottom left, and y grows upwards. The helpers
 * compute the cell geometry here, apart from the functions under test, so a changed board layout
 * must be changed here too.
 */
#include "board/drag.h"

#include "board/ball_info.h"

#include <gtest/gtest.h>

namespace {

using rules::DragKind;

// On this screen a cell is about 106.7 wide and 80.8 high, and the rows span y from 198.8 to about
// 845.2.
constexpr int kW = 640;
constexpr int kH = 1136;

// Cell geometry as the board lays it out, for building points.
double cellW(int W)
{
    // The share is divided in float and only then widened, so it carries the float's rounding;
    // dividing in double would give a slightly narrower cell.
    return static_cast<double>(1.0f / 6) * W;
}
double cellH(int H)
{
    return static_cast<double>(0.569f / 8) * H;
}
double centreX(int col, int W)
{
    return cellW(W) * col + cellW(W) * 0.5;
}
double centreY(int row, int H)
{
    // The rows start at 0.175 of the height. Row 3 at height 1136 has its centre at 198.8 + 3.5 *
    // 80.8, about 481.6.
    return 0.175 * H + cellH(H) * row + cellH(H) * 0.5;
}

// A point, the screen size it is measured on, and the cell index expected, or -1 for a miss.
struct PointCase {
    const char* name;
    double x;
    double y;
    int W;
    int H;
    int expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// PointCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const PointCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointToCell : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointToCell, Maps)
{
    const PointCase& c = GetParam();
    EXPECT_EQ(rules::cellAt(c.x, c.y, c.W, c.H), c.expected);
}

// The cases just outside the board pin down its uneven edges: 0.9 of a cell below the bottom still
// counts as row 0, 1.1 cells below is a miss. The case names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Points, PointToCell,
    ::testing::Values(
        PointCase{"BottomLeftCentre", centreX(0, kW), centreY(0, kH), kW, kH, 0},
        PointCase{"TopRightCentre", centreX(5, kW), centreY(7, kH), kW, kH, 47},
        PointCase{"RowThreeColumnFour", centreX(4, kW), centreY(3, kH), kW, kH, 22},
        PointCase{"JustBelowTheBoardIsStillRowZero", centreX(2, kW), 0.175 * kH - 0.9 * cellH(kH),
                  kW, kH, 2},
        PointCase{"MoreThanACellBelowMisses", centreX(2, kW), 0.175 * kH - 1.1 * cellH(kH), kW, kH,
                  -1},
        PointCase{"AboveTheTopEdgeMisses", centreX(2, kW), 0.175 * kH + 8.01 * cellH(kH), kW, kH,
                  -1},
        // The stored cell width is a float a little above 1/6, so the screen's right edge itself
        // still falls in column 5.
        PointCase{"RightEdgeIsColumnFive", kW, centreY(3, kH), kW, kH, 23},
        PointCase{"PastTheRightEdgeMisses", kW + 1.0, centreY(3, kH), kW, kH, -1},
        PointCase{"LowerEdgeOfRowOne", centreX(0, kW), 0.175 * kH + cellH(kH) + 0.01, kW, kH, 6},
        PointCase{"OtherScreenSize", centreX(3, 1080), centreY(5, 1920), 1080, 1920, 33},
        // A script may touch anywhere; no cell number may come from outside int's range.
        PointCase{"FarBeyondTheScreenMisses", 1e30, 1e30, kW, kH, -1},
        PointCase{"FarLeftAndBelowMisses", -1e30, -1e30, kW, kH, -1},
        PointCase{"FarRightInRowZeroMisses", 1e30, centreY(0, kH), kW, kH, -1}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// Because the extents are start minus end, a positive dx is a finger moving left and a positive dy
// one moving down. From cell 20 the swap targets are 19 on the left, 21 on the right, 14 below and
// 26 above.
struct DragCase {
    const char* name;
    int from;
    double dx; // start minus end, as a share of the screen width
    double dy; // start minus end, as a share of the screen height
    DragKind kind;
    int target;
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, Classifies)
{
    const DragCase& c = GetParam();
    // Shares become points before the call: 0.05 of the width is 32 points, and 0.03 of the height
    // about 34. Equal shares are therefore not equal distances, which matters when the longer axis
    // decides the direction.
    const rules::DragResult result = rules::classifyDrag(c.from, c.dx * kW, c.dy * kH, kW, kH);
    EXPECT_EQ(result.kind, c.kind);
    // A tap or a refused drag is checked by kind alone; the -1 in those rows is not compared.
    if (c.kind == DragKind::Swap) {
        EXPECT_EQ(result.target, c.target);
    }
}

// Cell 20 is row 3, column 2: room on every side.
INSTANTIATE_TEST_SUITE_P(
    Gestures, Drag,
    ::testing::Values(DragCase{"ShortDragIsATap", 20, 0.04, 0.02, DragKind::Tap, -1},
                      DragCase{"ShortDragTheOtherWayIsATap", 20, -0.04, -0.02, DragKind::Tap, -1},
                      DragCase{"FivePercentAcrossIsADrag", 20, 0.05, 0.0, DragKind::Swap, 19},
                      DragCase{"WideEnoughButShortIsADrag", 20, 0.0, -0.03, DragKind::Swap, 26},
                      DragCase{"FingerMovedLeft", 20, 0.2, 0.01, DragKind::Swap, 19},
                      DragCase{"FingerMovedRight", 20, -0.2, 0.01, DragKind::Swap, 21},
                      DragCase{"FingerMovedDown", 20, 0.01, 0.1, DragKind::Swap, 14},
                      DragCase{"FingerMovedUp", 20, 0.01, -0.1, DragKind::Swap, 26},
                      // Equal extents in points: dx = 0.1 W = 64, dy = 64 / H of the height.
                      DragCase{"TieIsVertical", 20, 0.1, 64.0 / kH, DragKind::Swap, 14},
                      DragCase{"LeftFromColumnZeroRefused", 18, 0.2, 0.0, DragKind::Refused, -1},
                      DragCase{"RightFromColumnFiveRefused", 23, -0.2, 0.0, DragKind::Refused, -1},
                      DragCase{"DownFromRowZeroRefused", 3, 0.0, 0.1, DragKind::Refused, -1},
                      DragCase{"UpFromRowSevenRefused", 45, 0.0, -0.1, DragKind::Refused, -1},
                      DragCase{"UpFromRowSixReachesRowSeven", 39, 0.0, -0.1, DragKind::Swap, 45}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(Neighbours, OnlyTheFourOrthogonalCells)
{
    struct Pair {
        int a;
        int b;
        bool expected;
    };
    // Cells 5 and 6 have consecutive indexes but lie at the end of row 0 and the start of row 1,
    // so an index difference of one is not enough. The other false pairs are the cell itself, two
    // diagonals (27 and 13) and cells two steps away (22 and 32).
    const Pair pairs[] = {
        {20, 21, true},  {20, 19, true},  {20, 26, true},  {20, 14, true},
        {20, 20, false}, {20, 27, false}, {20, 13, false}, {20, 22, false},
        {20, 32, false}, {5, 6, false},   {6, 5, false},   {47, 41, true},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(rules::areNeighbours(p.a, p.b), p.expected) << p.a << " and " << p.b;
    }
}

} // namespace
