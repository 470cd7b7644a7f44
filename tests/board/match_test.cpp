/*
 * Checks, on drawn boards, how a swap is turned into one code per cell and how pinatas are marked
 * and found. Each search case draws the board as it stands after the swap, runs rules::searchLines
 * on it, and compares the codes, the list of freed nets and the specialMade flags with what the
 * case expects. The search changes the board as well as the marks, so each case builds its own.
 * The two pinata tests call rules::markPinata and rules::hasPinata directly and need no search
 * beforehand.
 */
#include "board/lines.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The quiet board: rows of six different fish, shifted by three from row to row, so no cell
// has an equal neighbour. Cases overwrite a few cells of it.
//   row 7 "456123"  row 6 "123456"  ...  row 0 "123456"

struct SearchCase {
    const char* name;
    // Eight strings, top row first, so the last string is row 0 and its first character is cell 0.
    // The swap has already been made in the drawing.
    std::vector<std::string_view> board;
    // The two swapped cells as indices: 1 and 7 are column 1 in rows 0 and 1.
    int selected;
    int target;
    // With 0, a line that does not touch the swap gets no codes; with 2, lines anywhere count. Two
    // cases share a board with 444 in row 3 to show it: that line stays 000 under 0 and becomes
    // 111 under 2.
    int anyLine;
    // Expected mark of every cell, laid out like the board: 0 nothing, 1 remove, 2 row clearer, 3
    // column clearer, 4 pinata, 5 bomb, 6 net opened.
    std::vector<std::string_view> codes;
    // Cells whose nets the search opens. The order matters too, because the vectors are compared
    // element by element.
    std::vector<int> freed;
};

// GoogleTest finds this overload through the namespace of SearchCase, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, WritesTheCodes)
{
    const SearchCase& c = GetParam();
    // Not const, because the search writes specialMade and opens nets in these records.
    Cells cells = picture::boardFrom(c.board);
    // Left over from the last search: must not stop this one from making specials.
    for (BALL_INFO& cell : cells) {
        cell.specialMade = 1;
    }
    CellInts marks;
    // No case expects a 9, so a cell the search leaves unwritten shows up as a difference.
    marks.fill(9);

    const std::vector<int> freed =
        rules::searchLines(cells, marks, c.selected, c.target, c.anyLine);

    // Both sides are drawn as text so that a mismatch prints readable boards. The board added to
    // the message is the one left after the search.
    EXPECT_EQ(picture::drawInts(marks), picture::drawInts(picture::intsFrom(c.codes)))
        << picture::drawBoard(cells);
    EXPECT_EQ(freed, c.freed);
    for (int i = 0; i < kBoardCells; ++i) {
        const int code = marks[i];
        // This relies on the codes for specials forming one unbroken range, with remove and unlock
        // outside it. The flag started at 1 everywhere, so an expected 0 also proves that the
        // search clears it: in the horizontal line of four, cell 1 must end with 1 and cells 2 to
        // 4 with 0.
        const bool special = code >= kCodeRowClearer && code <= kCodeBomb;
        EXPECT_EQ(cells[i].specialMade, special ? 1 : 0) << "cell " << i;
    }
    // The freed list, not the code, tells which nets were opened. A netted left end of four gets
    // the row clearer's code 2 instead of 6, yet its net must be gone as well.
    for (int i : c.freed) {
        EXPECT_EQ(cells[i].locked, 0) << "cell " << i << " should be free of its net";
    }
}

// Cell indices: row * 6 + col, row 0 at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Search,
    ::testing::Values(
        SearchCase{"ThreeInARowThroughTheSwappedMiddle",
                   {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "111456"},
                   1,
                   7,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "111000"},
                   {}},
        SearchCase{"LineOfFourMakesRowClearerAtLeftmostCell",
                   {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "211116"},
                   3,
                   9,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "021110"},
                   {}},
        SearchCase{"ColumnOfFourMakesColumnClearerAtLowestCell",
                   {"456123", "123456", "456123", "163456", "426123", "123456", "426123", "123456"},
                   7,
                   8,
                   0,
                   {"000000", "000000", "000000", "000000", "010000", "010000", "010000", "030000"},
                   {}},
        SearchCase{"LineOfFiveMakesPinataAtLeftmostCell",
                   {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "155555"},
                   2,
                   8,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "041111"},
                   {}},
        SearchCase{"ColumnOfFiveMakesPinataAtLowestCell",
                   {"456123", "123456", "456123", "153456", "456123", "153456", "456123", "123456"},
                   7,
                   13,
                   1,
                   {"000000", "000000", "010000", "010000", "010000", "010000", "040000", "000000"},
                   {}},
        SearchCase{"LWithCornerBottomLeftMakesBomb",
                   {"456123", "123456", "456123", "123456", "456123", "323456", "356123", "333456"},
                   0,
                   6,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "100000", "100000", "511000"},
                   {}},
        SearchCase{"TWithBarOnTopMakesBombInTheBar",
                   {"456123", "123456", "456123", "123456", "456123", "222456", "426123", "123456"},
                   1,
                   7,
                   1,
                   {"000000", "000000", "000000", "000000", "000000", "151000", "010000", "010000"},
                   {}},
        SearchCase{"NettedPieceInALineIsFreedAndStays",
                   {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "1A1456"},
                   0,
                   6,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "161000"},
                   {1}},
        SearchCase{"NettedLeftEndOfFourIsFreedAndStillBecomesRowClearer",
                   {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "A11156"},
                   1,
                   7,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "211100"},
                   {0}},
        SearchCase{
            "LineOfFourThroughARowClearerMakesNoSpecial",
            {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "1 1r 1 1 5 6"},
            0,
            6,
            0,
            {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "111100"},
            {}},
        SearchCase{
            "LineOfFiveWithABombInItMakesNoSpecial",
            {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "3 3 3 3 3b 6"},
            2,
            8,
            0,
            {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "111110"},
            {}},
        SearchCase{"LineOfFourOfPinataPiecesStillMakesAColourLessRowClearer",
                   {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "PPPP56"},
                   1,
                   7,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "211100"},
                   {}},
        SearchCase{"FirstSearchIgnoresLinesAwayFromTheSwap",
                   {"456123", "123456", "456123", "123456", "444123", "123456", "456123", "111456"},
                   1,
                   7,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "111000"},
                   {}},
        SearchCase{"LaterSearchesCountEveryLine",
                   {"456123", "123456", "456123", "123456", "444123", "123456", "456123", "111456"},
                   1,
                   7,
                   2,
                   {"000000", "000000", "000000", "000000", "111000", "000000", "000000", "111000"},
                   {}},
        // The swap at (2,0) lies in the column arm only. At the corner the row run has not
        // touched the swap yet, so its count stays 0 and no bomb is made; the row arm, whose
        // runs never reach the swap, is left on the board.
        SearchCase{"RowCountZeroedBeforeTheColumnTouchesTheSwap",
                   {"456123", "123456", "456123", "123456", "456123", "323456", "356123", "333456"},
                   12,
                   18,
                   0,
                   {"000000", "000000", "000000", "000000", "000000", "100000", "100000", "100000"},
                   {}},
        SearchCase{"SkullsNeverLineUp",
                   {"456123", "123456", "456123", "SSS456", "S56123", "S23456", "456123", "123456"},
                   18,
                   24,
                   1,
                   {"000000", "000000", "000000", "000000", "000000", "000000", "000000", "000000"},
                   {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The colour passed in decides which cells are taken, and an earlier code on such a cell is
// overwritten. Cells of other colours keep whatever code they had, so marks must be filled in
// before the call.
TEST(Pinata, MarksEveryCellOfTheColourAndLeavesTheOthers)
{
    const Cells cells = picture::boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "P23456"});
    CellInts marks{};
    marks[0] = kCodeRemove; // the pinata's own cell, marked by the screen
    marks[1] = kCodeUnlock; // colour 2: not the pinata's colour, keeps its code
    marks[47] = kCodeBomb;  // colour 3: taken by the pinata all the same
    rules::markPinata(cells, marks, 3);
    for (int i = 0; i < kBoardCells; ++i) {
        // Each row holds one fish of colour 3, so eight cells are expected to be taken: 2, 11, 14,
        // 23, 26, 35, 38 and 47. The last one had a bomb code before.
        int expected = cells[i].color == 3 ? kCodeRemove : kCodeNone;
        // Cells 0 and 1 are not colour 3, so the colour rule alone would expect no code there.
        // Their preset codes must survive.
        if (i == 0) {
            expected = kCodeRemove;
        } else if (i == 1) {
            expected = kCodeUnlock;
        }
        EXPECT_EQ(marks[i], expected) << "cell " << i;
    }
}

TEST(Pinata, FoundByKindWhetherNettedOrNot)
{
    Cells cells = picture::boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "123456"});
    EXPECT_FALSE(rules::hasPinata(cells));
    cells[30].kind = kKindPinata;
    cells[30].locked = 1;
    // The cell still has its ordinary colour 4, so the answer comes from the kind, and the net
    // does not hide the pinata.
    EXPECT_TRUE(rules::hasPinata(cells));
    // Colour 7 alone is not a pinata: only the kind counts.
    cells[30] = BALL_INFO{kColorPinata, kKindOrdinary, 0, 0, 0};
    EXPECT_FALSE(rules::hasPinata(cells));
}

} // namespace
