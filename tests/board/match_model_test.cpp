/*
 * Runs the match rules headless in steps of 1/24 s and checks what they report, in which order and
 * on which frame, against the state they leave behind. A listener logs the callbacks under the
 * current frame number; a test lays out a board or a score, calls a swap or a single step,
 * advances the match and then reads the log and the match state. The fixture raises the frame
 * number just before each advance, so whatever a direct call reports before the first advance
 * carries frame 0. The random seeds are fixed, so a failing run repeats exactly.
 */
#include "board/match_model.h"
#include "board/move_check.h"

#include "tests/board/board_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The frame counts asserted below hang on this step: a wait ends on the first whole step that
// reaches its length, so 0.1 s takes 3 steps (0.125 s) and 0.2 s takes 5 (0.208 s). Another step
// length would change nearly all of them.
constexpr double kFrame = 1.0 / 24;
constexpr long kFramesPerSecond = 24;

// The game's targets: 4000 for level 1 and 2000 more for each further level.
std::int32_t target(int level)
{
    return 2000 + 2000 * level;
}

// The same limit for whatever level is asked. It comes to 1440 frames, far beyond the 480 that
// `until` waits by default, so the clock does not run out in the middle of a chain under test.
float sixtySeconds(int)
{
    return 60.0f;
}

// Short enough to lose a level within a test: 48 frames.
float twoSeconds(int)
{
    return 2.0f;
}

// Rows of six different fish shifted by three from row to row: no cell has an equal neighbour
// and no swap makes a line.
const std::vector<std::string_view> kQuiet = {"456123", "123456", "456123", "123456",
                                              "456123", "123456", "456123", "123456"};

// Everything the match reports, with the frame it came in.
struct Report {
    std::string what;
    long frame;
};

// Keeps the order of the callbacks in one log and the arguments worth checking in lists beside it.
// The wave and refill records are copies, so they can still be read after later waves have changed
// the board.
struct Recorder : MatchListener {
    std::vector<Report> log;
    std::vector<rules::WaveResult> waves;
    std::vector<rules::RefillResult> refills;
    std::vector<float> ratios;
    std::vector<std::pair<int, int>> wins;
    // Raised by whoever drives the match, not by the match itself. A test that advances without
    // raising it gets the same number on its whole log.
    long frame = 0;
    bool paused = false;

    void note(const char* what) { log.push_back({what, frame}); }
    void exchangeStarted(int, int) override { note("exchangeStarted"); }
    void exchangeEnded(int, int) override { note("exchangeEnded"); }
    // Logged as "search" because the tests use this callback to mark the moment the board is
    // searched; it is expected even on boards without a net.
    void netsFreed(const std::vector<int>&) override { note("search"); }
    void waveCarriedOut(const rules::WaveResult& wave) override
    {
        waves.push_back(wave);
        note("wave");
    }
    void piecesDropped(const rules::RefillResult& refill) override
    {
        refills.push_back(refill);
        note("dropped");
    }
    void fallsStarted() override { note("fallsStarted"); }
    void fallsLanded() override { note("fallsLanded"); }
    void swapUndone() override { note("swapUndone"); }
    void scoreBooked(float ratio) override
    {
        ratios.push_back(ratio);
        note("scoreBooked");
    }
    void chainEnded() override { note("chainEnded"); }
    void levelWon(int level, int next) override
    {
        wins.emplace_back(level, next);
        note("levelWon");
    }
    void drawFishSet() override { note("drawFishSet"); }
    void boardDealt(bool newLevel) override { note(newLevel ? "newLevelDealt" : "dealt"); }
    void noMovesAnnounced() override { note("noMoves"); }
    void timeUp() override { note("timeUp"); }
    void chainAbandoned() override { note("chainAbandoned"); }
    // The match asks the listener whether time stands still. Holding it on `lost` as well keeps
    // the level clock stopped after a defeat until a restart clears that flag.
    bool clockHeld(const MatchState& state) const override { return paused || state.lost; }

    // Frame of the nth report of that name, counted from 0. `nth` goes down only on a matching
    // name, since && skips the decrement otherwise: with nth = 1 the first match is passed over
    // and the second returned. Gives -1 when there are too few, which the tests use as "never
    // heard".
    long frameOf(const std::string& what, int nth = 0) const
    {
        for (const Report& r : log)
            if (r.what == what && nth-- == 0)
                return r.frame;
        return -1;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Report& r : log)
            out.push_back(r.what);
        return out;
    }
};

struct MatchFixture : ::testing::Test {
    Recorder heard;
    rules::Rand48 random{17};
    // Built from `random` and `heard`, so it must stay declared after both: members are
    // initialised in order of declaration.
    Match match{{target, sixtySeconds, 99}, false, 1, random, &heard};

    void frames(long n)
    {
        for (long i = 0; i < n; ++i) {
            ++heard.frame;
            match.advance(kFrame);
        }
    }
    // Frames until `what` is heard (at most `limit`); false when it never came.
    bool until(const std::string& what, long limit = 20 * kFramesPerSecond)
    {
        // Looks at the whole log, not just at what is new: if the event was heard earlier, this
        // returns true without advancing a frame. To wait for a second occurrence, step with
        // `frames` and ask `frameOf` with nth = 1.
        for (long i = 0; i < limit; ++i) {
            if (heard.frameOf(what) >= 0)
                return true;
            frames(1);
        }
        return heard.frameOf(what) >= 0;
    }
    // Replaces the board and opens input, nothing else. Score, cascade depth and running timers
    // stay as they are, so call it before the action under test.
    void play(const std::vector<std::string_view>& board)
    {
        match.state().cells = picture::boardFrom(board);
        match.state().inputEnabled = true;
    }
};

// --- a swap, step by step ------------------------------------------------------------------------

struct SwapCase {
    const char* name;
    std::vector<std::string_view> board;
    int from;
    int to;
    // True when the swap makes a line and stays; false when the pieces must go back.
    bool kept;
    int firstWaveRemoved;
    int firstWavePoints;
};

// GoogleTest finds this by argument lookup and prints the case's name in its output instead of the
// raw bytes of the struct.
void PrintTo(const SwapCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchSwap : public MatchFixture, public ::testing::WithParamInterface<SwapCase> {};

// Each timer counts from the frame after the one it was armed in and ends on the first frame
// whose summed steps reach its length: the exchange takes 5 frames, the particle pause 9, a
// fall of one cell 3, a zero wait 1.
TEST_P(MatchSwap, RunsTheChainInTheGamesOrderAndTiming)
{
    const SwapCase& c = GetParam();
    play(c.board);
    // A copy, since the swap changes the cells before any frame has passed; it also serves to show
    // that an undone swap restores the board.
    const Cells before = match.state().cells;
    ASSERT_TRUE(match.moveAction(c.from, c.to));
    EXPECT_FALSE(match.state().inputEnabled);
    EXPECT_EQ(match.state().cells[c.to].color, before[c.from].color) << "swapped at once";

    ASSERT_TRUE(until(c.kept ? "chainEnded" : "swapUndone"));
    EXPECT_EQ(heard.frameOf("exchangeEnded"), 5);
    EXPECT_EQ(heard.frameOf("search"), 5);
    // 5 frames of exchange and 9 of particle pause. A swap that makes no line waits out the pause
    // too, as its wave is carried out with nothing removed.
    EXPECT_EQ(heard.frameOf("fallsStarted"), 14);
    ASSERT_FALSE(heard.waves.empty());
    EXPECT_EQ(heard.waves.front().removedTotal, c.firstWaveRemoved);
    EXPECT_EQ(heard.waves.front().points, c.firstWavePoints);

    if (!c.kept) {
        // Nothing falls, so the fall is a zero wait of one frame: 14 + 1 = 15. The exchange back
        // takes 5 more and ends on frame 20, hence the five extra frames stepped here.
        EXPECT_EQ(heard.frameOf("fallsLanded"), 15);
        frames(5);
        EXPECT_EQ(heard.frameOf("exchangeEnded", 1), 20);
        EXPECT_TRUE(match.state().inputEnabled);
        EXPECT_FALSE(match.state().chainRunning);
        EXPECT_EQ(picture::drawBoard(match.state().cells), picture::drawBoard(before));
        EXPECT_EQ(match.state().score, 0);
        EXPECT_TRUE(heard.ratios.empty()) << "an undone swap books nothing";
        return;
    }

    // The first fall lasts 0.1 s a cell of the longest fall; then the board is searched again.
    const int fall = heard.refills.front().longestFall;
    ASSERT_GT(fall, 0);
    const long fallFrames = heard.frameOf("search", 1) - heard.frameOf("fallsStarted");
    // Falls of 1, 2 and 3 cells last 0.1, 0.2 and 0.3 s, which round up to 3, 5 and 8 frames. The
    // last branch stands for 3 cells only; a board with a longer first fall needs its own number.
    EXPECT_EQ(fallFrames, fall == 1 ? 3 : fall == 2 ? 5 : 8) << "fall of " << fall;

    // The last wave finds nothing, and the chain still waits out its particle pause.
    EXPECT_EQ(heard.waves.back().removedTotal, 0);
    // 9 frames of pause and 1 for the zero fall.
    EXPECT_EQ(heard.frameOf("chainEnded") - heard.frameOf("wave", int(heard.waves.size()) - 1), 10);
    EXPECT_TRUE(match.state().inputEnabled);
    EXPECT_EQ(std::count_if(heard.log.begin(), heard.log.end(),
                            [](const Report& r) { return r.what == "scoreBooked"; }),
              1)
        << "one booking per chain";
    int points = 0;
    for (const rules::WaveResult& w : heard.waves)
        points += w.points;
    // Holds only while the chain stays below the 4000 of level 1, because a won level takes its
    // target off the score.
    EXPECT_EQ(match.state().score, points);
    // The closing wave that removes nothing does not count towards the depth.
    EXPECT_EQ(match.state().cascadeDepth, int(heard.waves.size()) - 1);
}

// Boards are written top row first, so the last string is cells 0 to 5 and the one before it cells
// 6 to 11. In ThreeInARow cell 2 holds a 3 and cell 8, right above it, a 1; swapping them turns
// the bottom row into "111456", and three pieces at 100 each give 300.
INSTANTIATE_TEST_SUITE_P(
    Boards, MatchSwap,
    ::testing::Values(
        SwapCase{"NoLineIsTakenBack", kQuiet, 0, 1, false, 0, 0},
        // Row 0 "113456" and a 1 above its third cell: swapping them lines up three.
        SwapCase{"ThreeInARow",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "451123", "113456"},
                 2,
                 8,
                 true,
                 3,
                 300},
        // Four across: the leftmost becomes a row clearer (100) and three go (300).
        SwapCase{"FourInARowLeavesARowClearer",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "451123", "113156"},
                 2,
                 8,
                 true,
                 3,
                 400},
        // A netted fish in the line is freed (100) and stays; the other two go.
        SwapCase{"NetInTheLineIsFreed",
                 {"456123", "123456", "456123", "123456", "456123", "123456", "451123", "1A3456"},
                 2,
                 8,
                 true,
                 2,
                 300}));

// A wave through the match's own steps: the swapped line of three in column 1 goes, the five
// pieces above fall three rows and three new pieces wait stacked above the column.
TEST_F(MatchFixture, WaveDropsTheColumnAndStacksTheNewPieces)
{
    Cells cells = picture::boardFrom(kQuiet);
    cells[7].color = 2; // column 1 reads 2, 2, 2, 5, ... from the bottom
    for (int row = 0; row < kBoardRows; ++row)
        cells[row * kBoardCols + 1].spare = row;
    // Each piece of column 1 now carries its old row in `spare`, so the test can tell a piece that
    // fell from a new one of the same colour.
    match.state().cells = cells;
    match.state().selectedIndex = 7;
    match.state().targetIndex = 8;
    // Called directly, with no frame stepped: the removal, the refill and the fall distances are
    // all in place when it returns, and only the falling itself would take time.
    match.removeBalls();

    ASSERT_EQ(heard.waves.size(), 1u);
    EXPECT_EQ(heard.waves[0].removedTotal, 3);
    EXPECT_EQ(match.state().score, 300);
    EXPECT_EQ(match.state().longestFall, 3);
    EXPECT_EQ(match.state().cascadeDepth, 1);
    EXPECT_TRUE(match.state().recheckPending);
    // Rows 0 to 2 were removed, so row 0 now holds the piece from row 3 and row 4 the one from row
    // 7.
    for (int row = 0; row < 5; ++row) {
        const int i = row * kBoardCols + 1;
        EXPECT_EQ(match.state().cells[i].spare, row + 3) << "row " << row;
        EXPECT_EQ(match.state().fallDistance[i], 3) << "row " << row;
    }
    const std::vector<rules::NewPiece>& arrivals = heard.refills[0].newPieces;
    ASSERT_EQ(arrivals.size(), 3u);
    // New pieces are listed from the top down: rows 7, 6 and 5, starting from rows 10, 9 and 8.
    // All fall the same three rows as the pieces below them, so the column moves as one.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(arrivals[k].row, kBoardRows - 1 - k);
        EXPECT_EQ(arrivals[k].startRow, arrivals[k].row + 3);
    }
    // The board is full again as soon as the wave is done, and the other columns have not moved.
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_NE(match.state().cells[i].color, kColorEmpty) << "cell " << i;
        if (i % kBoardCols != 1) {
            EXPECT_EQ(match.state().fallDistance[i], 0) << "cell " << i;
        }
    }
}

// --- the pinata ----------------------------------------------------------------------------------

TEST_F(MatchFixture, FiredPinataClearsItsColourAndEndsTheChain)
{
    play(kQuiet);
    match.state().cells[0] = {kColorPinata, kKindPinata, 0, 0, 0};
    // Read after the pinata has taken cell 0. The quiet board has each colour once in each of its
    // 8 rows, so `ofColour` is 8 here and the wave removes 9 with the pinata itself. The score is
    // then 1500 + 900 + 800 = 3200, still short of the target.
    const int colour = match.state().cells[1].color;
    const int ofColour = int(std::count_if(match.state().cells.begin(), match.state().cells.end(),
                                           [&](const BALL_INFO& c) { return c.color == colour; }));

    match.firePinata(0, 1);
    EXPECT_FALSE(match.state().inputEnabled);
    EXPECT_TRUE(match.state().specialBusy);
    ASSERT_EQ(heard.waves.size(), 1u);
    EXPECT_EQ(heard.waves[0].removedTotal, ofColour + 1);
    // 1500 for firing; 100 a piece counted, 100 more for each fish bursting while it fires.
    EXPECT_EQ(match.state().score, 1500 + 100 * (ofColour + 1) + 100 * ofColour);
    EXPECT_FALSE(match.moveAction(2, 3)) << "no swap while the pinata fires";

    ASSERT_TRUE(until("fallsStarted"));
    EXPECT_FALSE(match.state().specialBusy);
    // The chain started with a depth of 0 and still ends booked, never swapped back.
    ASSERT_TRUE(until("chainEnded"));
    EXPECT_EQ(heard.frameOf("swapUndone"), -1);
    EXPECT_TRUE(match.state().inputEnabled);
}

// --- score and level flow ------------------------------------------------------------------------

struct BookingCase {
    const char* name;
    bool endless;
    int level;
    int score;
    int levelAfter;
    int scoreAfter;
    // The total shown to the player, apart from `score`: in an endless game it also includes the
    // targets of the levels already passed.
    std::int64_t shown;
    float ratio;
};

void PrintTo(const BookingCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatchBooking : public ::testing::TestWithParam<BookingCase> {};

TEST_P(MatchBooking, BooksTheCascadeAgainstTheTarget)
{
    const BookingCase& c = GetParam();
    Recorder heard;
    rules::Rand48 random(5);
    Match match({target, sixtySeconds, 99}, c.endless, c.level, random, &heard);
    match.state().score = c.score;
    // Any value but 0 will do; it shows whether booking resets the clock or leaves it alone.
    match.state().levelElapsed = 12;
    match.bookScore();

    // The level number alone does not tell a win, as the last level is followed by itself; the
    // drawing of a new fish set gives it away.
    const bool won = c.levelAfter != c.level || heard.frameOf("drawFishSet") >= 0;
    EXPECT_EQ(match.state().curLevel, c.levelAfter);
    EXPECT_EQ(match.state().score, c.scoreAfter);
    EXPECT_EQ(match.state().displayScore, c.shown);
    ASSERT_EQ(heard.ratios.size(), 1u);
    EXPECT_FLOAT_EQ(heard.ratios[0], c.ratio);
    if (!won) {
        EXPECT_TRUE(heard.log.size() == 1) << "nothing but the booking";
        EXPECT_EQ(match.state().levelElapsed, 12);
        return;
    }
    // The record is kept before the next level's fish and deal are drawn.
    std::vector<std::string> expected = {"drawFishSet", "newLevelDealt", "scoreBooked"};
    if (!c.endless)
        expected.insert(expected.begin(), "levelWon");
    // The booking comes last because its ratio is measured against the target of the level just
    // entered, not the one just won.
    EXPECT_EQ(heard.names(), expected);
    if (!c.endless) {
        EXPECT_EQ(heard.wins[0], std::make_pair(c.level, c.levelAfter));
        EXPECT_EQ(match.state().levelElapsed, 0);
    }
    for (const BALL_INFO& cell : match.state().cells) {
        EXPECT_GE(cell.color, 1);
        EXPECT_LE(cell.color, 6);
        EXPECT_EQ(cell.kind, kKindOrdinary);
    }
}

// ExcessCarriesOver: 4600 - 4000 leaves 600 of level 2's 6000. In OneLevelPerCascade the 7000 left
// would pass level 2 as well, yet only one level is gained and the ratio goes above 1.
// EndlessShowsTheRunningTotal adds the targets of levels 1 and 2 to the score: 4000 + 6000 + 500 =
// 10500.
INSTANTIATE_TEST_SUITE_P(
    Targets, MatchBooking,
    ::testing::Values(
        BookingCase{"ShortOfTheTarget", false, 1, 3999, 1, 3999, 3999, 3999 / 4000.0f},
        BookingCase{"ExcessCarriesOver", false, 1, 4600, 2, 600, 600, 600 / 6000.0f},
        BookingCase{"OneLevelPerCascade", false, 1, 11000, 2, 7000, 7000, 7000 / 6000.0f},
        BookingCase{"LastLevelStaysLast", false, 99, 200000, 99, 0, 0, 0},
        BookingCase{"EndlessShowsTheRunningTotal", true, 3, 500, 3, 500, 10500, 500 / 8000.0f},
        BookingCase{"EndlessLevelUp", true, 1, 4300, 2, 300, 4300, 300 / 6000.0f}));

TEST(MatchLevel, LostLevelIsNotWonByALaterCascade)
{
    Recorder heard;
    rules::Rand48 random(5);
    Match match({target, twoSeconds, 99}, false, 1, random, &heard);
    match.state().cells = picture::boardFrom(kQuiet);
    // Two frames more than the 48 of the limit, so a clock that never ends fails the check below
    // instead of looping for ever.
    for (int i = 0; i < 2 * 24 + 2 && heard.frameOf("timeUp") < 0; ++i) {
        ++heard.frame;
        match.advance(kFrame);
    }
    // One frame of leeway either way, since 48 summed steps of 1/24 may land just below or just
    // above 2 s.
    ASSERT_GE(heard.frameOf("timeUp"), 48 - 1);
    EXPECT_LE(heard.frameOf("timeUp"), 48 + 1);
    EXPECT_TRUE(match.state().lost);
    EXPECT_EQ(match.state().timeLeftPercent, 0);
    EXPECT_EQ(match.state().levelElapsed, 0);

    // Above the 4000 of level 1, so only the lost flag keeps this from being a win.
    match.state().score = 5000;
    match.bookScore();
    EXPECT_EQ(match.state().curLevel, 1);
    EXPECT_TRUE(heard.wins.empty());

    match.restart();
    EXPECT_FALSE(match.state().lost);
    ++heard.frame;
    match.advance(kFrame);
    // The elapsed time was back at 0 when the level was lost, so a single frame is enough to show
    // the clock moving.
    EXPECT_GT(match.state().levelElapsed, 0) << "the clock runs again after a restart";
}

struct ClockCase {
    const char* name;
    bool endless;
    bool paused;
    bool runs;
};

class MatchClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(MatchClock, RunsOnlyInAnUnpausedTimedLevel)
{
    const ClockCase& c = GetParam();
    Recorder heard;
    heard.paused = c.paused;
    rules::Rand48 random(3);
    Match match({target, sixtySeconds, 99}, c.endless, 1, random, &heard);
    for (int i = 0; i < 24; ++i)
        match.advance(kFrame);
    if (c.runs) {
        // 24 steps make one second of 60, leaving about 98.33 percent. The tolerances absorb the
        // rounding of the summed steps.
        EXPECT_NEAR(match.state().levelElapsed, 1.0, 1e-5);
        EXPECT_NEAR(match.state().timeLeftPercent, 100 * (1 - 1 / 60.0), 1e-3);
    } else {
        EXPECT_EQ(match.state().levelElapsed, 0);
        EXPECT_EQ(match.state().timeLeftPercent, 100);
    }
}

// The last argument names each test after its case; GoogleTest accepts only letters, digits and
// underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Modes, MatchClock,
                         ::testing::Values(ClockCase{"Timed", false, false, true},
                                           ClockCase{"Paused", false, true, false},
                                           ClockCase{"Endless", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- no moves ------------------------------------------------------------------------------------

TEST_F(MatchFixture, NoMoveLeftReshufflesThreeSecondsAfterTheChain)
{
    play(kQuiet);
    // A net and a skull for the new deal to clear away: the checks after it want unlocked cells of
    // colours 1 to 6.
    match.state().cells[0].locked = 1;
    match.state().cells[5].color = kColorSkull;
    // Sets up by hand the moment a chain of one wave ends, so `actionMoves` can be called without
    // playing a swap first.
    match.state().inputEnabled = false;
    match.state().chainRunning = true;
    match.state().cascadeDepth = 1;
    ASSERT_FALSE(match.isExistMove());
    match.actionMoves();
    EXPECT_TRUE(match.state().inputEnabled) << "the player may still play during the wait";

    ASSERT_TRUE(until("noMoves"));
    // 3 s at 24 frames a second, counted from frame 0, where `actionMoves` was called.
    EXPECT_EQ(heard.frameOf("noMoves"), 72);
    EXPECT_TRUE(match.state().reshuffling);
    // The notice grows, holds and shrinks (0.9 s), and the deal comes 2 s after: 70 frames, the
    // leftover of each step carried into the next.
    ASSERT_TRUE(until("dealt"));
    // 0.9 s + 2 s = 2.9 s, or 69.6 frames, so the deal falls on the 70th.
    EXPECT_EQ(heard.frameOf("dealt") - heard.frameOf("noMoves"), 70);
    for (const BALL_INFO& cell : match.state().cells) {
        EXPECT_GE(cell.color, 1);
        EXPECT_LE(cell.color, 6);
        EXPECT_EQ(cell.kind, kKindOrdinary);
        EXPECT_EQ(cell.locked, 0);
    }
    // A deal with no move either is announced again at once; otherwise the board is played.
    EXPECT_EQ(match.state().reshuffling, !match.isExistMove());
}

TEST_F(MatchFixture, PinataAlwaysCountsAsAMove)
{
    play(kQuiet);
    match.state().cells[20] = {kColorPinata, kKindPinata, 0, 0, 1};
    match.state().cascadeDepth = 1;
    match.actionMoves();
    // One second longer than the wait before a no-moves notice, which would have come on frame 72.
    frames(4 * kFramesPerSecond);
    EXPECT_EQ(heard.frameOf("noMoves"), -1);
}

// --- restart -------------------------------------------------------------------------------------

TEST_F(MatchFixture, RestartDropsTheChainAndItsTimers)
{
    play({"456123", "123456", "456123", "123456", "456123", "123456", "451123", "113456"});
    match.state().score = 2500;
    ASSERT_TRUE(match.moveAction(2, 8));
    // The exchange ends on frame 5 and the pause runs until 14, so the restart comes with a timer
    // armed and a chain half done.
    frames(7); // inside the particle pause of the first wave
    ASSERT_TRUE(match.state().chainRunning);

    match.restart();
    const std::vector<std::string> names = heard.names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"chainAbandoned", "dealt"}));
    EXPECT_TRUE(match.state().inputEnabled);
    EXPECT_FALSE(match.state().chainRunning);
    EXPECT_FALSE(match.state().specialBusy);
    EXPECT_EQ(match.state().score, 0);
    // Only what is heard from here on matters. Five seconds outlast the timers the old chain had
    // armed. The freshly dealt board may itself have no move, so its own notice and deal are
    // allowed; any other report would come from the abandoned chain.
    const std::size_t heardBefore = heard.log.size();
    frames(5 * kFramesPerSecond);
    for (std::size_t i = heardBefore; i < heard.log.size(); ++i) {
        EXPECT_TRUE(heard.log[i].what == "noMoves" || heard.log[i].what == "dealt")
            << "the old chain went on: " << heard.log[i].what;
    }
}

} // namespace
