#include "game_fixture.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using picture::boardFrom;

struct Cell {
    int row = 0;
    int col = 0;
};

// Swapping (2,0) with (2,1) lines up three 1s in column 0; the 2 above them falls three cells
// into row 0 and lines up with the two 2s there, so the chain has a second wave.
Cells twoWaveBoard()
{
    return boardFrom(
        {"321654", "432165", "651234", "563456", "246345", "315634", "134563", "122345"});
}

class Cascade : public GameTest {};

TEST_F(Cascade, SwapWithoutLineGivesInputBackOnceSwappedBack)
{
    setBoard(twoWaveBoard());
    const Cells before = probe().match().cells;
    swapWith(7, 4, 7, 5);
    ASSERT_FALSE(probe().match().inputEnabled);

    // Exchange, particle pause, a fall wait of no length, and the exchange back.
    const int expected = framesFor(0.2) + framesFor(0.35) + framesFor(0) + framesFor(0.2);
    const int taken = framesUntil([&] { return probe().match().inputEnabled; });
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(probe().match().score, 0);
    EXPECT_EQ(probe().nodes().scoreLabel->text(), "0");
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_EQ(probe().match().cells[i].color, before[i].color) << "cell " << i;
        EXPECT_EQ(probe().board().pieces[i]->position(), game->cellCenter(i / 6, i % 6))
            << "cell " << i;
    }
}

TEST_F(Cascade, FallOfThreeCellsStartsNextSearchAfterParticlesAndFall)
{
    setBoard(twoWaveBoard());
    swapWith(2, 1, 2, 0);

    const int removal = framesUntil([&] { return probe().match().score > 0; });
    EXPECT_EQ(removal, framesFor(0.2));
    EXPECT_EQ(probe().match().longestFall, 3);
    EXPECT_EQ(probe().match().cascadeDepth, 1);
    // The new pieces of column 0 wait stacked above the board in landing order.
    for (int row = 5; row < 8; ++row)
        EXPECT_EQ(probe().board().pieces[at(row, 0)]->position(), centre(row + 3, 0))
            << "row " << row;

    const int secondSearch = framesUntil([&] { return probe().match().cascadeDepth == 2; });
    EXPECT_EQ(secondSearch, framesFor(0.35) + framesFor(0.3));
}

TEST_F(Cascade, TwoWavesBookTheScoreOnceAtTheEnd)
{
    setBoard(twoWaveBoard());
    const unsigned labelChanges = probe().nodes().scoreLabel->revision();
    swapWith(2, 1, 2, 0);

    ASSERT_GT(framesUntil([&] { return probe().match().inputEnabled; }), 0);
    EXPECT_GE(probe().match().cascadeDepth, 2);
    EXPECT_GE(probe().match().score, 600);
    EXPECT_EQ(probe().nodes().scoreLabel->revision(), labelChanges + 1);
    EXPECT_EQ(probe().nodes().scoreLabel->text(), std::to_string(probe().match().displayScore));
    EXPECT_EQ(probe().match().displayScore, probe().match().score);
}

TEST_F(Cascade, FlyOutsAreGoneOnceTheirSecondIsOver)
{
    setBoard(twoWaveBoard());
    swapWith(2, 1, 2, 0);
    ASSERT_GT(framesUntil([&] { return probe().match().score > 0; }), 0);
    EXPECT_EQ(flyOutCount(), 3);
    EXPECT_TRUE(probe().level().scoreBarFrozen);

    ASSERT_GT(framesUntil([&] { return probe().match().inputEnabled; }), 0);
    runner->stepFrames(framesFor(1.0));
    EXPECT_EQ(flyOutCount(), 0);
    EXPECT_FALSE(probe().level().scoreBarFrozen);
}

// The piece that was dragged into the line moves without the call that ends the exchange; when
// its sprite comes later in the drawing order, the call runs before its last step.
TEST_F(Cascade, ExchangeLeavesBothPiecesOnTheirCells)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> board;
        Cell from;
        Cell to;
        std::vector<Cell> line; // where the fly-outs start
    };
    const std::vector<std::string_view> five = {"456123", "123456", "456123", "123456",
                                                "456123", "123456", "156123", "211116"};
    const std::vector<std::string_view> three = {"456123", "123456", "456123", "123456",
                                                 "456123", "123456", "156123", "211456"};
    const Case cases[] = {
        {"FiveEndedByTheDraggedPiece", five, {1, 0}, {0, 0}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"FiveEndedByTheOtherPiece", five, {0, 0}, {1, 0}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"ThreeEndedByTheDraggedPiece", three, {1, 0}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        setBoard(boardFrom(c.board));
        swapWith(c.from.row, c.from.col, c.to.row, c.to.col);
        ASSERT_EQ(framesUntil([&] { return probe().match().score > 0; }), framesFor(0.2));

        std::vector<platform::Vec2> flyOuts;
        for (platform::Node* child : game->children())
            if (child->tag() == 100)
                flyOuts.push_back(child->position());
        std::vector<platform::Vec2> expected;
        for (const Cell& cell : c.line)
            expected.push_back(centre(cell.row, cell.col));
        EXPECT_EQ(flyOuts, expected);

        ASSERT_GT(framesUntil([&] { return probe().match().inputEnabled; }), 0);
        for (int i = 0; i < kBoardCells; ++i)
            EXPECT_EQ(probe().board().pieces[i]->position(), centre(i / kBoardCols, i % kBoardCols))
                << "cell " << i << " " << picture::drawBoard(probe().match().cells);
    }
}

TEST_F(Cascade, FiredPinataEndsInBookingNeverInSwapBack)
{
    setBoard(boardFrom(
        {"321654", "432165", "651234", "563456", "246345", "315634", "1P4563", "122345"}));
    tapCell(1, 1);
    ASSERT_TRUE(probe().gesture().pinataSelected);
    tapCell(1, 2); // a 4: every 4 goes, with the pinata
    EXPECT_TRUE(probe().match().specialBusy);
    EXPECT_FALSE(probe().match().inputEnabled);

    ASSERT_GT(framesUntil([&] { return probe().match().inputEnabled; }), 0);
    EXPECT_FALSE(probe().match().specialBusy);
    EXPECT_GE(probe().match().cascadeDepth, 1);
    EXPECT_EQ(probe().nodes().scoreLabel->text(), std::to_string(probe().match().score));
}

TEST_F(Cascade, SameSeedAndTouchesReplayTheSameGame)
{
    auto play = [&] {
        startGame(7);
        const int swaps[][4] = {{0, 0, 0, 1}, {3, 2, 4, 2}, {5, 5, 5, 4}, {1, 3, 2, 3},
                                {6, 1, 6, 2}, {2, 4, 1, 4}, {4, 0, 4, 1}, {7, 3, 6, 3}};
        for (const auto& s : swaps) {
            swapWith(s[0], s[1], s[2], s[3]);
            runner->stepSeconds(3.0);
        }
        return std::make_pair(probe().match().cells, probe().match().score);
    };
    const auto first = play();
    const auto second = play();
    ASSERT_GT(first.second, 0) << "the script should make at least one line";
    EXPECT_EQ(picture::drawBoard(second.first), picture::drawBoard(first.first));
    EXPECT_EQ(second.second, first.second);
}

} // namespace

namespace {

// No swap on this board makes a line.
Cells noMoveBoard()
{
    return picture::boardFrom(
        {"456456", "123123", "456456", "123123", "456456", "123123", "456456", "123123"});
}

class NoMoves : public GameTest {};

TEST_F(NoMoves, ChainEndingWithoutAMoveReshufflesThreeSecondsLater)
{
    setBoard(noMoveBoard());
    // The decision step at the end of a chain that removed pieces.
    probe().match().inputEnabled = false;
    probe().match().cascadeDepth = 1;
    probe().match().recheckPending = false;
    probe().match().score = 300;
    probe().actionMoves();
    EXPECT_TRUE(probe().match().inputEnabled);
    EXPECT_EQ(probe().nodes().scoreLabel->text(), "300");

    // Touches still count while the reshuffle waits.
    runner->stepFrames(framesFor(3.0) - 1);
    EXPECT_FALSE(probe().match().reshuffling);
    const platform::Vec2 p = centre(4, 2);
    runner->touchDown(p.x, p.y);
    EXPECT_TRUE(probe().gesture().pieceSelected);
    runner->stepFrames(1);
    EXPECT_TRUE(probe().match().reshuffling);
}

TEST_F(NoMoves, NoticeBlocksTouchesUntilTheNewDeal)
{
    setBoard(noMoveBoard());
    probe().match().cells[at(3, 3)].locked = 1;
    probe().match().cells[at(5, 1)].color = kColorSkull;
    probe().actionNoMoves();
    ASSERT_TRUE(probe().match().reshuffling);

    tapCell(4, 2); // one frame
    EXPECT_FALSE(probe().gesture().pieceSelected);
    runner->stepFrames(framesFor(0.15) - 1);
    EXPECT_FLOAT_EQ(probe().nodes().noMovesNotice->scaleX(), getScaleValY());

    // Up 0.15 s, held 0.6 s, down 0.15 s, then 2.0 s before the deal, all in one sequence.
    runner->stepFrames(framesFor(0.15 + 0.6 + 0.15 + 2.0) - framesFor(0.15) - 1);
    EXPECT_TRUE(probe().match().reshuffling);
    EXPECT_EQ(probe().nodes().noMovesNotice->scaleX(), 0);
    runner->stepFrames(1);
    EXPECT_FALSE(probe().match().reshuffling);
    EXPECT_NE(picture::drawBoard(probe().match().cells), picture::drawBoard(noMoveBoard()));
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_GE(probe().match().cells[i].color, 1);
        EXPECT_LE(probe().match().cells[i].color, 6);
        EXPECT_EQ(probe().match().cells[i].kind, kKindOrdinary);
        EXPECT_EQ(probe().match().cells[i].locked, 0);
        EXPECT_FALSE(probe().board().pieces[i]->overlay->visible());
    }
}

// A new deal can itself have no move (with the generator at seed 110 the deal has none, and the
// deal after it has one): it is announced and dealt again, from the same generator, until the
// board has a move. Left as it was, the game would wait for a move for ever.
TEST_F(NoMoves, DealWithoutAMoveIsAnnouncedAndDealtAgain)
{
    setBoard(noMoveBoard());
    probe().actionNoMoves();
    const int noticeToDeal = framesFor(0.15 + 0.6 + 0.15 + 2.0);
    runner->stepFrames(noticeToDeal - 1);
    gameRandom().seed(110);
    runner->stepFrames(1);
    ASSERT_FALSE(probe().isExistMove());
    EXPECT_TRUE(probe().match().reshuffling);
    runner->stepFrames(framesFor(0.15));
    EXPECT_FLOAT_EQ(probe().nodes().noMovesNotice->scaleX(), getScaleValY());

    runner->stepFrames(noticeToDeal - framesFor(0.15));
    EXPECT_FALSE(probe().match().reshuffling);
    EXPECT_TRUE(probe().isExistMove());
}

} // namespace
