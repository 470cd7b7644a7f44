#include "board/move_check.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

#include <cstring>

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

} // namespace
