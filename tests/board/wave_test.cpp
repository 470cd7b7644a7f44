/*
 * Checks how rules::carryOutCodes acts on a board whose cells already carry codes. It goes through
 * the cells in index order, removing pieces, making specials and opening nets, and a blast writes
 * further remove codes into marks. Cells the scan has already passed are reached in a second pass.
 * What happened comes back as an ordered list of events with points, passes and counts per column,
 * while cells and marks are changed in place. The tests set marks by hand, so no line search is
 * involved.
 */
#include "board/wave.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace {

using rules::Praise;
using rules::WaveEvent;
using rules::WaveEventType;
using rules::WaveResult;

using Type = WaveEventType;

// The quiet board with row 0 given: the waves below play in row 0 unless they blast elsewhere.
Cells boardWithBottomRow(std::string_view row0)
{
    // Boards are drawn top row first, so row 0 comes last and its pieces become cells 0 to 5.
    return picture::boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", row0});
}

// Cells not listed keep 0, which is kCodeNone.
CellInts marksAt(std::initializer_list<std::pair<int, int>> indexAndCode)
{
    CellInts marks{};
    for (auto [index, code] : indexAndCode) {
        marks[index] = code;
    }
    return marks;
}

// (type, pass, index) of every event: the order the screen replays them in.
std::vector<std::tuple<Type, int, int>> sequenceOf(const WaveResult& result)
{
    std::vector<std::tuple<Type, int, int>> out;
    for (const WaveEvent& e : result.events) {
        out.emplace_back(e.type, e.pass, e.index);
    }
    return out;
}

TEST(Wave, LineOfThreeOrdinaryFish)
{
    Cells cells = boardWithBottomRow("111456");
    CellInts marks = marksAt({{0, 1}, {1, 1}, {2, 1}});
    const WaveResult result = rules::carryOutCodes(cells, marks, false);

    ASSERT_EQ(result.events.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const WaveEvent& e = result.events[i];
        EXPECT_EQ(e.type, Type::Removed);
        EXPECT_EQ(e.index, i);
        EXPECT_EQ(e.color, 1);
        // With no pinata firing, an ordinary fish flies out and does not burst. With the last
        // argument true it is the other way round.
        EXPECT_TRUE(e.flyOut);
        EXPECT_FALSE(e.burst);
        // A plain fish carries no points of its own; the 100 per fish are added to the total by
        // count, giving 300 for three.
        EXPECT_EQ(e.points, 0);
        EXPECT_EQ(cells[i].color, kColorEmpty);
    }
    EXPECT_EQ(result.passes, 1);
    EXPECT_EQ(result.points, 300);
    EXPECT_EQ(result.removedInColumn, (std::array<int, kBoardCols>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(result.removedTotal, 3);
    EXPECT_FALSE(result.excellent);
    EXPECT_EQ(cells[3].color, 4);
}

TEST(Wave, RowClearerTakesItsRowAndTheCellsToItsLeftInASecondPass)
{
    Cells cells = boardWithBottomRow("1 2 3 4r 5 6");
    CellInts marks = marksAt({{3, kCodeRemove}});
    const WaveResult result = rules::carryOutCodes(cells, marks, false);

    // The blast at cell 3 marks the whole row while the scan stands there. Cells 4 and 5 still lie
    // ahead and go in pass 0, but 0 to 2 are already behind and need pass 1. That pass handles all
    // six marked cells again, including the ones already empty.
    const std::vector<std::tuple<Type, int, int>> expected = {
        {Type::Removed, 0, 3}, {Type::RowBlast, 0, 3}, {Type::Removed, 0, 4}, {Type::Removed, 0, 5},
        {Type::Removed, 1, 0}, {Type::Removed, 1, 1},  {Type::Removed, 1, 2}, {Type::Removed, 1, 3},
        {Type::Removed, 1, 4}, {Type::Removed, 1, 5}};
    EXPECT_EQ(sequenceOf(result), expected);
    EXPECT_EQ(result.passes, 2);
    // 600 for the blast and 100 for each cell of the row. The nine Removed events do not count: a
    // cell met again when empty is not paid or counted twice.
    EXPECT_EQ(result.points, 600 + 6 * 100);
    EXPECT_EQ(result.removedInColumn, (std::array<int, kBoardCols>{1, 1, 1, 1, 1, 1}));

    // The clearer shows no fly-out of its own; in the second pass it is met empty and does not
    // blast again.
    EXPECT_FALSE(result.events[0].flyOut);
    EXPECT_EQ(result.events[0].kind, kKindRowClearer);
    // Event 7 is cell 3 in the second pass.
    EXPECT_EQ(result.events[7].color, kColorEmpty);
    EXPECT_EQ(result.events[1].row, 0);
    for (int i = 0; i < kBoardCells; ++i) {
        // The blast leaves its remove codes behind in marks, for its own row and nothing else.
        EXPECT_EQ(marks[i], i < kBoardCols ? kCodeRemove : kCodeNone) << "cell " << i;
    }
}

TEST(Wave, ColumnClearerTakesItsColumn)
{
    Cells cells = boardWithBottomRow("123456");
    // The clearer sits in row 3, so its blast reaches both upwards, ahead of the scan, and
    // downwards, behind it. The cells in rows 0 to 2 are why two passes are expected.
    cells[3 * kBoardCols + 2].kind = kKindColumnClearer;
    CellInts marks = marksAt({{3 * kBoardCols + 2, kCodeRemove}});
    const WaveResult result = rules::carryOutCodes(cells, marks, false);

    EXPECT_EQ(result.points, 800 + 8 * 100);
    EXPECT_EQ(result.removedInColumn, (std::array<int, kBoardCols>{0, 0, 8, 0, 0, 0}));
    EXPECT_EQ(result.passes, 2);
    ASSERT_GE(result.events.size(), 2u);
    EXPECT_EQ(result.events[1].type, Type::ColumnBlast);
    EXPECT_EQ(result.events[1].col, 2);
}

struct BombCase {
    int row;
    int col;
    std::vector<int> cleared; // every cell the blast leaves empty, bomb included
};

class Bomb : public ::testing::TestWithParam<BombCase> {};

// The blast covers the bomb's cell and its neighbours, cut off at the edges of the board. Each
// cell cleared pays 100 on top of the 900 for the blast, so a corner bomb gives 1300 and one with
// a full square 1800.
TEST_P(Bomb, ClearsTheSquareCellsOnTheBoard)
{
    const BombCase& c = GetParam();
    Cells cells = boardWithBottomRow("123456");
    const int bomb = c.row * kBoardCols + c.col;
    cells[bomb].kind = kKindBomb;
    CellInts marks = marksAt({{bomb, kCodeRemove}});
    const WaveResult result = rules::carryOutCodes(cells, marks, false);

    std::vector<int> cleared;
    for (int i = 0; i < kBoardCells; ++i) {
        // The blast writes a remove code into each cell it takes, so the marks show its reach.
        // They are gathered in index order, and the lists in the cases must be ascending too.
        if (marks[i] == kCodeRemove) {
            cleared.push_back(i);
            EXPECT_EQ(cells[i].color, kColorEmpty);
        }
    }
    EXPECT_EQ(cleared, c.cleared);
    EXPECT_EQ(result.points, 900 + 100 * static_cast<int>(c.cleared.size()));
    EXPECT_EQ(result.events[1].type, Type::BombBlast);
    EXPECT_EQ(result.events[1].index, bomb);
}

// The cut has to be made by row and column, not by index. For the bomb at row 7, column 5, a
// column 6 in row 6 would be index 42, which is really the left end of row 7.
INSTANTIATE_TEST_SUITE_P(Corners, Bomb,
                         ::testing::Values(BombCase{0, 0, {0, 1, 6, 7}},
                                           BombCase{7, 5, {40, 41, 46, 47}},
                                           BombCase{0, 3, {2, 3, 4, 8, 9, 10}},
                                           BombCase{4, 1, {18, 19, 20, 24, 25, 26, 30, 31, 32}}));

TEST(Wave, SkullCaughtByARowBlast)
{
    Cells cells = boardWithBottomRow("S 2 3r 4 5 6");
    CellInts marks = marksAt({{2, kCodeRemove}});
    const WaveResult result = rules::carryOutCodes(cells, marks, false);

    int skulls = 0;
    for (const WaveEvent& e : result.events) {
        if (e.type == Type::SkullRemoved) {
            ++skulls;
            EXPECT_EQ(e.index, 0);
            EXPECT_EQ(e.points, 950);
        }
    }
    // The skull lies to the left of the clearer and is marked behind the scan, yet it must be
    // reported and paid exactly once over both passes. It earns its 950 in addition to the 100 it
    // counts for as a removed cell.
    EXPECT_EQ(skulls, 1);
    EXPECT_EQ(result.points, 600 + 950 + 6 * 100);
    EXPECT_EQ(cells[0].color, kColorEmpty);
}

class Excellent : public ::testing::TestWithParam<int> {};

// The praise is tied to the exact total: 7 and 9 removed pieces must both go without it, so a test
// for "at least eight" would fail here.
TEST_P(Excellent, OnlyForExactlyEightRemoved)
{
    const int removed = GetParam();
    Cells cells = boardWithBottomRow("123456");
    CellInts marks{};
    // Index order fills row 0 and runs on into row 1, so 8 covers cells 0 to 7. All are ordinary
    // pieces, and no blast adds to the count.
    for (int i = 0; i < removed; ++i) {
        marks[i] = kCodeRemove;
    }
    const WaveResult result = rules::carryOutCodes(cells, marks, false);
    EXPECT_EQ(result.removedTotal, removed);
    EXPECT_EQ(result.excellent, removed == 8);
}

INSTANTIATE_TEST_SUITE_P(Counts, Excellent, ::testing::Values(7, 8, 9));

struct MadeCase {
    const char* name;
    std::string_view row0; // the special is made at cell 0
    int code;
    int kind;
    // Colour expected afterwards. Only the pinata case changes it, from 5 to kColorPinata; the
    // other pieces keep the colour they had.
    int color;
    int points;
    bool overlay;
    Praise praise;
};

void PrintTo(const MadeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Made : public ::testing::TestWithParam<MadeCase> {};

TEST_P(Made, TurnsThePieceSpecial)
{
    const MadeCase& c = GetParam();
    Cells cells = boardWithBottomRow(c.row0);
    CellInts marks = marksAt({{0, c.code}});
    const WaveResult result = rules::carryOutCodes(cells, marks, false);

    ASSERT_EQ(result.events.size(), 1u);
    const WaveEvent& e = result.events[0];
    // Opening a net runs through the same test as making a special, but it has its own event type
    // and leaves the piece ordinary.
    EXPECT_EQ(e.type, c.code == kCodeUnlock ? Type::Unlocked : Type::MadeSpecial);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.points, c.points);
    EXPECT_EQ(e.overlay, c.overlay);
    EXPECT_EQ(e.praise, c.praise);
    EXPECT_EQ(cells[0].kind, c.kind);
    EXPECT_EQ(cells[0].color, c.color);
    EXPECT_EQ(result.points, c.points);
    // The piece stays on the board, so it is not counted as removed and leaves no hole to refill.
    EXPECT_EQ(result.removedTotal, 0);
}

// The overlay belongs to clearers and bombs of an ordinary colour. A row clearer made from pinata
// pieces has the same kind and points as any other, but keeps kColorPinata and gets no overlay.
INSTANTIATE_TEST_SUITE_P(
    Codes, Made,
    ::testing::Values(MadeCase{"RowClearer", "323456", kCodeRowClearer, kKindRowClearer, 3, 100,
                               true, Praise::Good},
                      MadeCase{"RowClearerFromPinataPiecesHasNoOverlay", "P23456", kCodeRowClearer,
                               kKindRowClearer, kColorPinata, 100, false, Praise::Good},
                      MadeCase{"ColumnClearer", "423456", kCodeColumnClearer, kKindColumnClearer, 4,
                               100, true, Praise::Good},
                      MadeCase{"Pinata", "523456", kCodePinata, kKindPinata, kColorPinata, 200,
                               false, Praise::None},
                      MadeCase{"Bomb", "223456", kCodeBomb, kKindBomb, 2, 100, true, Praise::Great},
                      MadeCase{"FreedNet", "623456", kCodeUnlock, kKindOrdinary, 6, 100, false,
                               Praise::None}),
    [](const ::testing::TestParamInfo<MadeCase>& info) { return std::string(info.param.name); });

TEST(Wave, NoCodesNoEffects)
{
    Cells cells = boardWithBottomRow("123456");
    const Cells before = cells;
    CellInts marks{};
    const WaveResult result = rules::carryOutCodes(cells, marks, false);
    EXPECT_TRUE(result.events.empty());
    // The first scan is counted even when it finds nothing to do.
    EXPECT_EQ(result.passes, 1);
    EXPECT_EQ(result.points, 0);
    EXPECT_EQ(result.removedTotal, 0);
    EXPECT_EQ(std::memcmp(cells.data(), before.data(), sizeof(Cells)), 0);
}

// Every pass handles every code again. The game has always paid for that: while a pinata fires,
// a piece removed in the first pass bursts and pays again in the second, and a special made in
// the wave is made and paid once per pass. A blast leaves the cells that become special alone.
TEST(Wave, EveryPassHandlesEveryCodeAgain)
{
    Cells cells = boardWithBottomRow("1 2 3 4r 5 6");
    // Cell 0 becomes a row clearer in the same wave in which the one at cell 3 fires along that
    // row.
    CellInts marks = marksAt({{0, kCodeRowClearer}, {3, kCodeRemove}});
    const WaveResult result = rules::carryOutCodes(cells, marks, true);

    const std::vector<std::tuple<Type, int, int>> expected = {
        {Type::MadeSpecial, 0, 0}, {Type::Removed, 0, 3}, {Type::RowBlast, 0, 3},
        {Type::Removed, 0, 4},     {Type::Removed, 0, 5}, {Type::MadeSpecial, 1, 0},
        {Type::Removed, 1, 1},     {Type::Removed, 1, 2}, {Type::Removed, 1, 3},
        {Type::Removed, 1, 4},     {Type::Removed, 1, 5}};
    // There is a single RowBlast: the clearer made at cell 0 is made again in pass 1 but does not
    // fire in this wave.
    EXPECT_EQ(sequenceOf(result), expected);

    int bursts = 0;
    for (const WaveEvent& e : result.events) {
        bursts += e.burst ? 1 : 0;
        EXPECT_FALSE(e.flyOut);
    }
    // Cells 4 and 5 burst in both passes, cells 1 and 2 in the second; the clearer never does.
    EXPECT_EQ(bursts, 6);
    // Making the special pays 100 in each of the two passes, the blast pays 600 once, and the six
    // bursts pay 100 each: 1400 in all.
    EXPECT_EQ(result.removalPoints, 2 * 100 + 600 + 6 * 100);
    // The count pays for distinct cells, here 1 to 5, however often they burst. Cell 0 stays on
    // the board and is left out.
    EXPECT_EQ(result.countPoints, 5 * 100);
    // Had the blast overwritten this code with a remove, the second pass would have taken away the
    // special just made.
    EXPECT_EQ(marks[0], kCodeRowClearer);
    EXPECT_EQ(cells[0].kind, kKindRowClearer);
    EXPECT_EQ(cells[0].color, 1);
    EXPECT_EQ(result.removedInColumn[0], 0);
}

} // namespace
