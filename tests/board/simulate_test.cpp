#include "board/simulate.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

namespace {

// A swap that made a vertical line of three in column 1 (rows 0-2): the wave removes it, the
// five pieces above fall three rows and three new pieces wait stacked above the column.
TEST(WholeWave, VerticalLineOfThreeFallsThreeRows)
{
    Cells cells = picture::boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "123456"});
    // Column 1 of the quiet board reads 2, 5, 2, 5, ... from the bottom: make it 2, 2, 2, 5.
    cells[7].color = 2;
    for (int row = 0; row < kBoardRows; ++row) {
        cells[row * kBoardCols + 1].spare = row;
    }
    CellInts marks{};
    rules::Rand48 random(3);
    const rules::WaveOutcome outcome = rules::runWave(cells, marks, 7, 8, 0, 1, false, random);

    EXPECT_EQ(outcome.removal.removedTotal, 3);
    EXPECT_EQ(outcome.removal.points, 300);
    EXPECT_EQ(outcome.refill.longestFall, 3);
    for (int row = 0; row < 5; ++row) {
        const int i = row * kBoardCols + 1;
        EXPECT_EQ(cells[i].spare, row + 3) << "row " << row;
        EXPECT_EQ(outcome.refill.fallDistance[i], 3) << "row " << row;
    }
    ASSERT_EQ(outcome.refill.newPieces.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const rules::NewPiece& piece = outcome.refill.newPieces[k];
        EXPECT_EQ(piece.row, kBoardRows - 1 - k);
        EXPECT_EQ(piece.startRow, piece.row + 3);
    }
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_NE(cells[i].color, kColorEmpty) << "cell " << i;
        if (i % kBoardCols != 1) {
            EXPECT_EQ(outcome.refill.fallDistance[i], 0) << "cell " << i;
        }
    }
}

} // namespace
