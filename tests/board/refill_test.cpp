/*
 * Checks how holes in a board column are closed: the remaining pieces sink, the emptied records
 * rise to the top, and new pieces are drawn into them from a seeded stream. The tests start from
 * one full board, empty cells by setting their colour, and hand dropAndRefill a matching hole
 * count per column. The one-column test pins the order of swaps and the distances. The
 * parameterised replay spends the same draws from a second generator with the same seed, so a
 * refill that draws in another order drifts away from the expected pieces.
 */
#include "board/gravity.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using rules::Flip;
using rules::GravitySwap;
using rules::RefillResult;

// The strings run from the top row down, so the last one is row 0, the row pieces fall towards.
// Returned by value, so each test can punch holes in its own copy.
Cells quietBoard()
{
    return picture::boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "123456"});
}

int at(int row, int col)
{
    return row * kBoardCols + col;
}

TEST(Gravity, EmptyAndReplacementRows)
{
    Cells cells = quietBoard();
    // kBoardRows, one past the top row, is the answer for "no such row" in both searches.
    EXPECT_EQ(rules::getFirstEmptyPos(cells, 4), kBoardRows);
    EXPECT_EQ(rules::getReplaceNum(cells, 7, 4), kBoardRows);
    cells[at(2, 4)].color = kColorEmpty;
    cells[at(3, 4)].color = kColorEmpty;
    cells[at(7, 4)].color = kColorEmpty;
    EXPECT_EQ(rules::getFirstEmptyPos(cells, 4), 2);
    // The search looks above the given row for the next piece: with rows 2 and 3 empty, the hole
    // at row 2 is filled from row 4. From row 6 only the empty row 7 is left, so it runs off the
    // top.
    EXPECT_EQ(rules::getReplaceNum(cells, 2, 4), 4);
    EXPECT_EQ(rules::getReplaceNum(cells, 6, 4), kBoardRows);
    EXPECT_EQ(rules::getFirstEmptyPos(cells, 3), kBoardRows);
}

TEST(Gravity, PiecesDropInOrderAndNewOnesWaitStackedAbove)
{
    Cells cells = quietBoard();
    // Tag every record of column 2 with its row, so its journey can be followed.
    for (int row = 0; row < kBoardRows; ++row) {
        cells[at(row, 2)].spare = 100 + row;
    }
    cells[at(1, 2)].color = kColorEmpty;
    cells[at(3, 2)].color = kColorEmpty;
    // Two holes in column 2, matching the two cells emptied above.
    std::array<int, kBoardCols> removed{0, 0, 2, 0, 0, 0};

    rules::Rand48 random(5);
    const RefillResult result = rules::dropAndRefill(cells, removed, 1, false, random);

    // Each step swaps the lowest hole with the nearest piece above it. Holes at 1 and 3 become 2
    // and 3 after the first swap, then 3 and 4, and so on until they sit at 6 and 7.
    const std::vector<std::pair<int, int>> expectedSwaps = {{at(1, 2), at(2, 2)},
                                                            {at(2, 2), at(4, 2)},
                                                            {at(3, 2), at(5, 2)},
                                                            {at(4, 2), at(6, 2)},
                                                            {at(5, 2), at(7, 2)}};
    std::vector<std::pair<int, int>> swaps;
    for (const GravitySwap& s : result.swaps) {
        swaps.emplace_back(s.p, s.q);
    }
    EXPECT_EQ(swaps, expectedSwaps);

    // Swapping whole records carries the emptied ones upwards: 101 goes from row 1 through 2 and 4
    // to 6, and 103 from row 3 through 5 to 7. The new pieces reuse those records, tags included.
    const std::array<int, kBoardRows> spareByRow{100, 102, 104, 105, 106, 107, 101, 103};
    const std::array<int, kBoardRows> fallByRow{0, 1, 2, 2, 2, 2, 2, 2};
    for (int row = 0; row < kBoardRows; ++row) {
        EXPECT_EQ(cells[at(row, 2)].spare, spareByRow[row]) << "row " << row;
        EXPECT_EQ(result.fallDistance[at(row, 2)], fallByRow[row]) << "row " << row;
        EXPECT_NE(cells[at(row, 2)].color, kColorEmpty) << "row " << row;
    }
    for (int i = 0; i < kBoardCells; ++i) {
        if (i % kBoardCols != 2) {
            EXPECT_EQ(result.fallDistance[i], 0) << "cell " << i;
        }
    }
    ASSERT_EQ(result.newPieces.size(), 2u);
    // New pieces are listed from the top row down. Each starts as many rows above its cell as the
    // column lost: 7 + 2 = 9, then 6 + 2 = 8.
    EXPECT_EQ(result.newPieces[0].index, at(7, 2));
    EXPECT_EQ(result.newPieces[0].startRow, 9);
    EXPECT_EQ(result.newPieces[1].index, at(6, 2));
    EXPECT_EQ(result.newPieces[1].startRow, 8);
    EXPECT_EQ(result.newPieces[1].fall, 2);
    EXPECT_EQ(result.longestFall, 2);
}

TEST(Gravity, NothingRemovedNothingMovesNothingDrawn)
{
    Cells cells = quietBoard();
    const Cells before = cells;
    rules::Rand48 random(9);
    const RefillResult result = rules::dropAndRefill(cells, {}, 30, false, random);
    EXPECT_TRUE(result.swaps.empty());
    EXPECT_TRUE(result.newPieces.empty());
    EXPECT_EQ(result.longestFall, 0);
    EXPECT_EQ(std::memcmp(cells.data(), before.data(), sizeof(Cells)), 0);
    EXPECT_EQ(random, rules::Rand48(9)) << "a refill of nothing drew from the stream";
}

struct ChanceCase {
    int level;
    int lock;  // percent
    int skull; // percent
};

class Chances : public ::testing::TestWithParam<ChanceCase> {};

TEST_P(Chances, ByLevel)
{
    const ChanceCase& c = GetParam();
    EXPECT_EQ(rules::lockChance(c.level), c.lock);
    EXPECT_EQ(rules::skullChance(c.level), c.skull);
}

// From level 5 up, the skull figures here equal the level modulo 5: 7 gives 2, 49 gives 4, 50
// gives 0. Level 4 stays at 0, which pins the start of the rule.
INSTANTIATE_TEST_SUITE_P(Levels, Chances,
                         ::testing::Values(ChanceCase{1, 0, 0}, ChanceCase{4, 0, 0},
                                           ChanceCase{5, 0, 0}, ChanceCase{6, 0, 1},
                                           ChanceCase{7, 0, 2}, ChanceCase{8, 3, 3},
                                           ChanceCase{9, 4, 4}, ChanceCase{10, 0, 0},
                                           ChanceCase{49, 4, 4}, ChanceCase{50, 0, 0},
                                           ChanceCase{51, 15, 1}, ChanceCase{99, 15, 4}));

struct ReplayCase {
    const char* name;
    int level;
    bool endless;
    int lock;  // percent, written out here rather than asked of the code under test
    int skull; // percent
    // Whether each new piece spends one more draw on its flip; when false, Flip::Keep is expected.
    bool flips;
};

// Found by GoogleTest through the argument's namespace, so a failure shows the case name instead
// of raw bytes.
void PrintTo(const ReplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class Refill : public ::testing::TestWithParam<ReplayCase> {};

// Many refills, each checked piece by piece against an independent replay of the generator in
// the documented order; the draws must also end where the replay ends.
TEST_P(Refill, MatchesAReplayOfTheGenerator)
{
    const ReplayCase& c = GetParam();
    // Holes of every size, the whole of column 5 included.
    const std::array<int, kBoardCols> removed{1, 0, 3, 2, 0, 8};
    int locks = 0;
    int skulls = 0;
    int flipped = 0;
    for (long seed = 1; seed <= 400; ++seed) {
        Cells cells = quietBoard();
        for (int col = 0; col < kBoardCols; ++col) {
            // Holes go in at the bottom, so the pieces left in a column all fall by its full hole
            // count.
            for (int row = 0; row < removed[col]; ++row) {
                cells[at(row, col)].color = kColorEmpty;
                cells[at(row, col)].kind = kKindRowClearer; // the kind survives removal
            }
        }
        rules::Rand48 random(seed);
        const RefillResult result =
            rules::dropAndRefill(cells, removed, c.level, c.endless, random);

        picture::Lrand48Replay replay(seed);
        std::size_t piece = 0;
        for (int col = 0; col < kBoardCols; ++col) {
            for (int k = 0; k < removed[col]; ++k, ++piece) {
                const int row = kBoardRows - k - 1;
                int color = static_cast<int>(replay.next() % 6) + 1;
                int locked = 0;
                // Outside endless mode both draws are spent even when the chance is 0, so Level1
                // uses three numbers per piece and EndlessAtLevel3 only one.
                if (!c.endless) {
                    locked = replay.next() % 100 < c.lock ? 1 : 0;
                    if (replay.next() % 100 < c.skull) {
                        // A skull replaces a colour that was already drawn, and a net drawn before
                        // it stays.
                        color = kColorSkull;
                    }
                }
                Flip flip = Flip::Keep;
                if (c.flips) {
                    flip = replay.next() % 2 == 0 ? Flip::Flip : Flip::Unflip;
                }
                SCOPED_TRACE(::testing::Message()
                             << "seed " << seed << " col " << col << " k " << k);
                // Ends the test before the next line could index past the list.
                ASSERT_LT(piece, result.newPieces.size());
                const rules::NewPiece& got = result.newPieces[piece];
                const BALL_INFO& cell = cells[at(row, col)];
                ASSERT_EQ(got.index, at(row, col));
                // In column 5 the first piece lands in row 7 from row 8 + 8 - 0 - 1 = 15, a fall
                // of 8.
                ASSERT_EQ(got.startRow, kBoardRows + removed[col] - k - 1);
                ASSERT_EQ(got.fall, removed[col]);
                ASSERT_EQ(result.fallDistance[at(row, col)], removed[col]);
                ASSERT_EQ(cell.color, color);
                ASSERT_EQ(cell.locked, locked);
                ASSERT_EQ(cell.kind, kKindOrdinary);
                ASSERT_EQ(got.flip, flip);
                locks += locked;
                skulls += color == kColorSkull ? 1 : 0;
                flipped += flip == Flip::Flip ? 1 : 0;
            }
        }
        ASSERT_EQ(piece, result.newPieces.size());
        ASSERT_EQ(result.longestFall, 8);
        ASSERT_EQ(random.next(), replay.next()) << "seed " << seed << ": draw count differs";
    }
    // 5600 new pieces: a chance above zero must show, a chance of zero must not.
    EXPECT_EQ(locks > 0, c.lock > 0) << locks << " nets";
    // At 1 percent about 56 skulls are expected, and the seeds are fixed, so the result is the
    // same on each run.
    EXPECT_EQ(skulls > 0, c.skull > 0) << skulls << " skulls";
    EXPECT_EQ(flipped > 0, c.flips) << flipped << " flips";
}

// The two endless cases show that flips still depend on the level there, while nets and skulls are
// absent at both.
INSTANTIATE_TEST_SUITE_P(
    Levels, Refill,
    ::testing::Values(ReplayCase{"Level1", 1, false, 0, 0, false},
                      ReplayCase{"Level4", 4, false, 0, 0, false},
                      ReplayCase{"Level5NoSkullsYetButFlips", 5, false, 0, 0, true},
                      ReplayCase{"Level6", 6, false, 0, 1, true},
                      ReplayCase{"Level8", 8, false, 3, 3, true},
                      ReplayCase{"Level51", 51, false, 15, 1, true},
                      ReplayCase{"EndlessAtLevel3", 3, true, 0, 0, false},
                      ReplayCase{"EndlessAtLevel40", 40, true, 0, 0, true}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

} // namespace
