#include "game_fixture.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using picture::boardFrom;

// Netted 1 at (1,1), a skull at (2,4), pinatas at (3,1) and (5,4).
Cells gestureBoard()
{
    return boardFrom(
        {"123456", "234561", "3456P2", "456123", "5P1234", "6123S5", "1A3456", "234561"});
}

struct Cell {
    int row = 0;
    int col = 0;
};

// One touch of a case: a tap, a press that is not released, or a drag by a share of the screen
// from a cell's centre (or between two given points, chosen where floats are exact).
struct Touch {
    enum Kind { Tap, Down, Drag, TapBelowBoard } kind = Tap;
    Cell cell;
    float dxShare = 0;
    float dyShare = 0;
    std::optional<std::pair<platform::Vec2, platform::Vec2>> points;
};

Touch touchOf(Touch::Kind kind, int r, int c)
{
    Touch t;
    t.kind = kind;
    t.cell = {r, c};
    return t;
}
Touch tap(int r, int c)
{
    return touchOf(Touch::Tap, r, c);
}
Touch down(int r, int c)
{
    return touchOf(Touch::Down, r, c);
}
Touch tapBelowBoard(int c)
{
    return touchOf(Touch::TapBelowBoard, 0, c);
}
Touch dragBy(int r, int c, float dxShare, float dyShare)
{
    Touch t = touchOf(Touch::Drag, r, c);
    t.dxShare = dxShare;
    t.dyShare = dyShare;
    return t;
}
Touch dragBetween(platform::Vec2 from, platform::Vec2 to)
{
    Touch t = touchOf(Touch::Drag, 0, 0);
    t.points = std::make_pair(from, to);
    return t;
}

struct GestureCase {
    std::string name;
    std::vector<Touch> touches;
    std::optional<std::pair<Cell, Cell>> swap; // a swap started between these two cells
    bool selected = false;                     // pieceSelected
    bool armed = false;                        // pinataSelected
    std::optional<Cell> marker;                // the marker is shown on this cell
};

void PrintTo(const GestureCase& c, std::ostream* os)
{
    *os << c.name;
}

// The outcomes of the table: nothing at all, a swap, a selection kept, a pinata armed or not.
GestureCase nothing(std::string name, std::vector<Touch> touches)
{
    GestureCase c;
    c.name = std::move(name);
    c.touches = std::move(touches);
    return c;
}
GestureCase swaps(std::string name, std::vector<Touch> touches, Cell a, Cell b)
{
    GestureCase c = nothing(std::move(name), std::move(touches));
    c.swap = std::make_pair(a, b);
    return c;
}
GestureCase selects(std::string name, std::vector<Touch> touches, Cell marker)
{
    GestureCase c = nothing(std::move(name), std::move(touches));
    c.selected = true;
    c.marker = marker;
    return c;
}
GestureCase pinata(std::string name, std::vector<Touch> touches, bool armed, Cell marker)
{
    GestureCase c = nothing(std::move(name), std::move(touches));
    c.armed = armed;
    c.marker = marker;
    return c;
}

class Gesture : public GameTest, public ::testing::WithParamInterface<GestureCase> {
protected:
    void play(const Touch& t)
    {
        const platform::Vec2 from = centre(t.cell.row, t.cell.col);
        switch (t.kind) {
        case Touch::Tap:
            tapCell(t.cell.row, t.cell.col);
            break;
        case Touch::Down:
            runner->touchDown(from.x, from.y);
            break;
        case Touch::Drag:
            if (t.points) {
                runner->touchDown(t.points->first.x, t.points->first.y);
                runner->stepFrames(1);
                runner->touchUp(t.points->second.x, t.points->second.y);
            } else {
                drag(t.cell.row, t.cell.col, {t.dxShare * kWidth, t.dyShare * kHeight});
            }
            break;
        case Touch::TapBelowBoard: {
            // Half a cell below the board's lower edge.
            const float y = float(0.175 * kHeight - 0.5 * probe().board().cellHeight * kHeight);
            runner->tap(from.x, y);
            break;
        }
        }
    }
};

TEST_P(Gesture, FollowsTheTable)
{
    const GestureCase& c = GetParam();
    setBoard(gestureBoard());
    const Cells before = probe().match().cells;
    for (const Touch& t : c.touches)
        play(t);

    if (c.swap) {
        const int a = at(c.swap->first.row, c.swap->first.col);
        const int b = at(c.swap->second.row, c.swap->second.col);
        EXPECT_FALSE(probe().match().inputEnabled);
        // The records are exchanged at once, while the pieces still move.
        EXPECT_EQ(probe().match().cells[a].color, before[b].color);
        EXPECT_EQ(probe().match().cells[b].color, before[a].color);
    } else {
        EXPECT_TRUE(probe().match().inputEnabled);
        EXPECT_EQ(picture::drawBoard(probe().match().cells), picture::drawBoard(before));
    }
    EXPECT_EQ(probe().gesture().pieceSelected, c.selected);
    EXPECT_EQ(probe().gesture().pinataSelected, c.armed);
    EXPECT_EQ(probe().nodes().selectFrame->visible(), c.marker.has_value());
    if (c.marker) {
        EXPECT_EQ(probe().nodes().selectFrame->position(), centre(c.marker->row, c.marker->col));
    }
}

const float kTapShareX = 0.04f, kTapShareY = 0.02f;
// 5 % of 720 is exactly 36 points from the exact centre x of column 2: the boundary itself.
const float kDragShareX = 0.05f;
// Cell centres in y are not exact floats, so the vertical case goes just past 2.5 %.
const float kDragShareY = 0.026f;

INSTANTIATE_TEST_SUITE_P(
    Touches, Gesture,
    ::testing::Values(
        selects("FirstTapSelects", {tap(4, 2)}, {4, 2}),
        swaps("SecondTapOnNeighbourSwaps", {tap(4, 2), tap(4, 3)}, {4, 2}, {4, 3}),
        nothing("SecondTapOnDiagonalDropsSelection", {tap(4, 2), tap(5, 3)}),
        nothing("SecondTapOnSamePieceDropsSelection", {tap(4, 2), tap(4, 2)}),
        nothing("FirstTapOnNettedPieceDoesNothing", {tap(1, 1)}),
        selects("SecondTouchOnNettedPieceKeepsSelection", {tap(1, 2), down(1, 1)}, {1, 2}),
        selects("SecondTouchOnSkullKeepsSelection", {tap(2, 3), down(2, 4)}, {2, 3}),
        swaps("SkullCanBeTheFirstPiece", {tap(2, 4), tap(2, 5)}, {2, 4}, {2, 5}),
        selects("ShortDragIsATap", {dragBy(4, 2, -kTapShareX, -kTapShareY)}, {4, 2}),
        swaps("DragOfFivePercentLeftSwapsLeft", {dragBy(4, 2, -kDragShareX, 0)}, {4, 2}, {4, 1}),
        swaps("DragJustPastTwoAndAHalfPercentDownSwapsDown", {dragBy(4, 2, 0, -kDragShareY)},
              {4, 2}, {3, 2}),
        swaps("DragWithEqualExtentsIsVertical", {dragBetween({300, 640}, {360, 700})}, {4, 2},
              {5, 2}),
        nothing("DragUpFromTopRowDropsSelection", {dragBy(7, 2, 0, 0.1f)}),
        swaps("DragUpFromRowSixSwapsWithTopRow", {dragBy(6, 2, 0, 0.1f)}, {6, 2}, {7, 2}),
        nothing("DragLeftFromColumnZeroDropsSelection", {dragBy(4, 0, -0.1f, 0)}),
        nothing("DragOntoNettedPieceDropsSelection", {dragBy(2, 1, 0, -0.1f)}),
        swaps("DragOntoSkullSwaps", {dragBy(2, 3, 0.1f, 0)}, {2, 3}, {2, 4}),
        selects("TapJustBelowBoardSelectsBottomRow", {tapBelowBoard(2)}, {0, 2}),
        pinata("TapOnPinataArmsIt", {tap(3, 1)}, true, {3, 1}),
        pinata("TapOnSecondPinataDisarmsAndLeavesMarker", {tap(3, 1), tap(5, 4)}, false, {3, 1}),
        pinata("DragFromPinataLeavesItArmed", {dragBy(3, 1, 0.1f, 0)}, true, {3, 1})),
    [](const auto& info) { return info.param.name; });

// A refused second tap keeps the selection through its release: lifting the finger on the
// skull, the net or off the board must not read as a drag from the first piece.
TEST_F(GameTest, ReleaseOfRefusedSecondTapKeepsSelectionAndSwapsNothing)
{
    const Cells before = gestureBoard();
    for (const Cell second : {Cell{2, 4}, Cell{1, 1}}) {
        setBoard(before);
        const int first = second.row == 2 ? at(2, 3) : at(1, 2);
        tapCell(first / kBoardCols, first % kBoardCols);
        tapCell(second.row, second.col);
        EXPECT_TRUE(probe().match().inputEnabled);
        EXPECT_TRUE(probe().gesture().pieceSelected);
        EXPECT_EQ(probe().gesture().selectedIndex, first);
        EXPECT_EQ(probe().match().cells[first].color, before[first].color);
        EXPECT_EQ(probe().match().cells[at(second.row, second.col)].color,
                  before[at(second.row, second.col)].color);
        tapCell(first / kBoardCols, first % kBoardCols); // the same piece again drops it
    }
}

TEST_F(GameTest, FiringPinataOnNeighbourAddsPointsAndRemovesColourWithoutSwap)
{
    setBoard(gestureBoard());
    int ones = 0;
    for (const BALL_INFO& cell : probe().match().cells)
        ones += cell.color == 1 ? 1 : 0;

    tapCell(3, 1);
    tapCell(3, 2); // a 1
    // 1500 for the firing; every 1 bursts (100) and counts (100); the pinata only counts.
    EXPECT_EQ(probe().match().score, 1500 + 100 + 200 * ones);
    EXPECT_TRUE(probe().match().specialBusy);
    EXPECT_FALSE(probe().match().inputEnabled);
    EXPECT_FALSE(probe().gesture().pinataSelected);
    EXPECT_FALSE(probe().nodes().selectFrame->visible());
    int burstsRunning = 0;
    for (platform::ParticleEmitter* e : probe().nodes().cellBurstEmitters)
        burstsRunning += e->isActive() ? 1 : 0;
    EXPECT_EQ(burstsRunning, ones);
    for (platform::ParticleEmitter* e : probe().nodes().cellFlashEmitters)
        EXPECT_FALSE(e->isActive());
}

} // namespace

namespace {

// A release far from the selected piece reads as a drag, but not while a panel is up: the
// selection waits under the pause menu or the game-over panel, and nothing swaps.
TEST_F(GameTest, NoDragWhileThePauseMenuOrGameOverPanelIsUp)
{
    struct Case {
        const char* name;
        std::function<void(GameScene&)> showPanel;
        bool fingerDownFirst; // the finger was already down on the selected piece
    };
    const Case cases[] = {
        {"TouchOnTheBoardUnderThePauseMenu", [](GameScene& g) { g.actPause(nullptr); }, false},
        {"TouchOnTheBoardUnderTheGameOverPanel", [](GameScene& g) { GameSceneProbe(g).gameOver(); },
         false},
        {"DragHeldWhenTheTimeRunsOut", [](GameScene& g) { GameSceneProbe(g).gameOver(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        setBoard(gestureBoard());
        const Cells before = probe().match().cells;
        const platform::Vec2 from = centre(4, 2);
        if (c.fingerDownFirst) {
            runner->touchDown(from.x, from.y);
            runner->stepFrames(1);
            c.showPanel(*game);
        } else {
            tapCell(4, 2);
            c.showPanel(*game);
            runner->touchDown(from.x, from.y + 3 * probe().board().cellHeight * kHeight);
            runner->stepFrames(1);
        }
        runner->touchUp(from.x + 0.2f * kWidth, from.y);
        runner->stepFrames(1);

        EXPECT_TRUE(probe().match().inputEnabled);
        EXPECT_TRUE(probe().gesture().pieceSelected);
        EXPECT_EQ(picture::drawBoard(probe().match().cells), picture::drawBoard(before));
    }
}

} // namespace
