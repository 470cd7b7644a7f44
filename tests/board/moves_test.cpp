#include "board/lines.h"
#include "board/move_check.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

struct MoveCase {
    const char* name;
    std::vector<std::string_view> board;
    bool expected;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, FindsASwapThatMakesALine)
{
    const MoveCase& c = GetParam();
    Cells cells = picture::boardFrom(c.board);
    const Cells before = cells;
    EXPECT_EQ(rules::isExistMove(cells), c.expected) << picture::drawBoard(before);
    // Every record must be back where it was, byte for byte.
    EXPECT_EQ(std::memcmp(cells.data(), before.data(), sizeof(Cells)), 0);

    // The hint's search is the same search: a move exactly when there is one, the board left
    // as it was, and the move it names is one the game keeps.
    const std::optional<rules::Move> move = rules::findMove(cells);
    EXPECT_EQ(std::memcmp(cells.data(), before.data(), sizeof(Cells)), 0);
    ASSERT_EQ(move.has_value(), c.expected);
    if (!move)
        return;
    if (rules::hasPinata(cells)) {
        EXPECT_EQ(cells[move->first].kind, kKindPinata);
        return;
    }
    ASSERT_TRUE(move->first >= 0 && move->first < kBoardCells && move->second >= 0 &&
                move->second < kBoardCells);
    std::swap(cells[move->first], cells[move->second]);
    CellInts marks{};
    rules::searchLines(cells, marks, move->first, move->second, 0);
    EXPECT_GE(std::count_if(marks.begin(), marks.end(), [](int m) { return m != kCodeNone; }), 3)
        << "hinted " << move->first << " with " << move->second << "\n"
        << picture::drawBoard(before);
}

// Each board below is the quiet board (no move at all) with a few cells changed, so the shape
// under test is the only candidate.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MoveTest,
    ::testing::Values(
        MoveCase{"QuietBoardHasNone",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "123456"},
                 false},
        MoveCase{"GapInARowFilledFromTheDiagonal",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "525456"},
                 true},
        MoveCase{"GapInAColumnFilledFromTheSide",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "416123", "123456"},
                 true},
        MoveCase{"PairExtendedFromAboveItsEnd",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "663456"},
                 true},
        MoveCase{"PairBelowTheTopRowExtendedFromIt",
                 {"452123", "223456", "456123", "123456", "456123", "123456", "456123", "123456"},
                 true},
        MoveCase{"NettedPieceCannotFillTheGap",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "4E6123", "525456"},
                 false},
        MoveCase{"NettedPieceInTheGapCannotMoveAway",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "5B5456"},
                 false},
        MoveCase{"NettedNeighbourBlocksThePairsOnlyMove",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "45F123", "663456"},
                 false},
        MoveCase{"SkullsNeverLineUp",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "4S6123", "S2S456"},
                 false},
        MoveCase{"PinataAlwaysCountsAsAMove",
                 {"456123", "123456", "456123", "123P56", "456123", "123456", "456123", "123456"},
                 true},
        MoveCase{
            "NettedPinataCountsToo",
            {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "1 2 3 4 5 P#"},
            true}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(Moves, LineIsJudgedByColourNotKind)
{
    // The gap shape again, but the three fives are special pieces: still a move.
    Cells cells = picture::boardFrom({"456123", "123456", "456123", "123456", "456123", "123456",
                                      "4 5b 6 1 2 3", "5r 2 5c 4 5 6"});
    EXPECT_TRUE(rules::isExistMove(cells));
}

// The first swap in search order, and for a pinata the first fish it can be fired at.
TEST(Moves, HintNamesTheFirstMoveTheSearchMeets)
{
    Cells gap = picture::boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "525456"});
    const auto swap = rules::findMove(gap);
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->first, 1);  // bottom row, second column: the gap
    EXPECT_EQ(swap->second, 7); // the five above it

    Cells pinata = picture::boardFrom(
        {"456123", "123456", "456123", "123P56", "456123", "123456", "456123", "S B 3 4 5 6"});
    const auto fire = rules::findMove(pinata);
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->first, 4 * 6 + 3);
    EXPECT_EQ(fire->second, 2) << "not the skull, not the netted fish";
}

} // namespace
