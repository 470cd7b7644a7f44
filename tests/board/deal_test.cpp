#include "board/deal.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

namespace {

// A board left over from play: specials, nets, skulls, a pinata and holes.
Cells playedBoard()
{
    return picture::boardFrom({"1r 2c 3b P  S  4#", //
                               "S  S  S  S  S  S",  //
                               "P  P  P  P  P  P",  //
                               ".  .  .  .  .  .",  //
                               "A  B  C  D  E  F",  //
                               "1b 1b 1b 1b 1b 1b", //
                               "2r 2c 2r 2c 2r 2c", //
                               "S# P# .  6  6  6"});
}

TEST(Deal, NoEqualNeighboursAndNothingSpecialOverManySeeds)
{
    for (long seed = 0; seed < 2000; ++seed) {
        rules::Rand48 random(seed);
        Cells cells = playedBoard();
        rules::dealBoard(cells, random);
        for (int i = 0; i < kBoardCells; ++i) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " cell " << i << "\n"
                                              << picture::drawBoard(cells));
            const BALL_INFO& cell = cells[i];
            ASSERT_GE(cell.color, 1);
            ASSERT_LE(cell.color, 6);
            ASSERT_EQ(cell.kind, kKindOrdinary);
            ASSERT_EQ(cell.locked, 0);
            // The index one lower: the left neighbour, or for column 0 the end of the row below.
            if (i > 0) {
                ASSERT_NE(cell.color, cells[i - 1].color);
            }
            if (i >= kBoardCols) {
                ASSERT_NE(cell.color, cells[i - kBoardCols].color);
            }
        }
    }
}

// The deal is the first thing a replayed game draws; every value it takes must be accounted for,
// in index order, with the redraws where the rule asks for them.
TEST(Deal, DrawsInIndexOrderAndRedrawsOnlyOnAConflict)
{
    for (long seed : {1L, 42L, 1700000000L}) {
        rules::Rand48 random(seed);
        Cells cells{};
        rules::dealBoard(cells, random);

        picture::Lrand48Replay replay(seed);
        std::array<int, kBoardCells> expected{};
        for (int i = 0; i < kBoardCells; ++i) {
            for (;;) {
                const int color = static_cast<int>(replay.next() % 6) + 1;
                const bool clashLeft = i > 0 && color == expected[i - 1];
                const bool clashBelow = i >= kBoardCols && color == expected[i - kBoardCols];
                if (!clashLeft && !clashBelow) {
                    expected[i] = color;
                    break;
                }
            }
        }
        for (int i = 0; i < kBoardCells; ++i) {
            EXPECT_EQ(cells[i].color, expected[i]) << "seed " << seed << " cell " << i;
        }
        EXPECT_EQ(random.next(), replay.next())
            << "the deal took more or fewer draws than it should";
    }
}

TEST(Deal, FirstCellTakesItsFirstDraw)
{
    // Cell 0 has no neighbour to clash with, whatever the board held before.
    for (long seed = 0; seed < 50; ++seed) {
        picture::Lrand48Replay replay(seed);
        const int first = static_cast<int>(replay.next() % 6) + 1;
        Cells cells{};
        cells[0].color = first;
        rules::Rand48 random(seed);
        EXPECT_EQ(rules::dealColor(cells, 0, random), first);
    }
}

TEST(Deal, CellKeepsSpareAndGivesUpKindAndNet)
{
    Cells cells = playedBoard();
    cells[47].spare = 12345;
    rules::Rand48 random(7);
    rules::dealCell(cells, 47, random);
    EXPECT_EQ(cells[47].spare, 12345);
    EXPECT_EQ(cells[47].kind, kKindOrdinary);
    EXPECT_EQ(cells[47].locked, 0);
    EXPECT_NE(cells[47].color, cells[46].color);
    EXPECT_NE(cells[47].color, cells[41].color);
}

} // namespace
