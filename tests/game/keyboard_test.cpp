#include "game_fixture.h"

#include <string>
#include <vector>

namespace {

using picture::boardFrom;

// Rows from the top. On row 4 (from the bottom) the 1 at column 2 swapped with the 2 on its
// right lines up with the 1s at columns 4 and 5; a pinata waits at (1,0).
Cells keyBoard()
{
    return boardFrom(
        {"234562", "345623", "456234", "561211", "623456", "234563", "P45623", "456234"});
}

class Keyboard : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        setBoard(keyBoard());
        runner->stepFrames(1);
    }
    void press(const std::string& name)
    {
        ASSERT_TRUE(runner->key(name)) << name;
        runner->stepFrames(1);
    }
    // Walks the cursor from wherever it is to a cell by arrow keys.
    void cursorTo(int row, int col)
    {
        while (game->cursorRow < row)
            press("up");
        while (game->cursorRow > row)
            press("down");
        while (game->cursorCol < col)
            press("right");
        while (game->cursorCol > col)
            press("left");
    }
};

TEST_F(Keyboard, CursorMovesByArrowsAndWasdAndStopsAtTheEdges)
{
    EXPECT_FALSE(game->keyCursor->visible()) << "no key pressed yet";
    const int row = game->cursorRow, col = game->cursorCol;
    press("up");
    EXPECT_TRUE(game->keyCursor->visible());
    EXPECT_EQ(game->cursorRow, row + 1);
    press("a");
    press("a");
    EXPECT_EQ(game->cursorCol, col - 2);
    press("s");
    press("d");
    EXPECT_EQ(game->cursorRow, row);
    EXPECT_EQ(game->cursorCol, col - 1);
    EXPECT_EQ(game->keyCursor->position(), centre(row, col - 1));
    for (int i = 0; i < 12; ++i)
        press("left");
    for (int i = 0; i < 12; ++i)
        press("w");
    EXPECT_EQ(game->cursorCol, 0);
    EXPECT_EQ(game->cursorRow, kBoardRows - 1);
    // S moves the cursor on the board: the sound stays on.
    EXPECT_TRUE(isSoundOn());

    // A touch hides the cursor; the next key brings it back.
    tapCell(0, 5);
    runner->stepFrames(1);
    EXPECT_FALSE(game->keyCursor->visible());
    press("right");
    EXPECT_TRUE(game->keyCursor->visible());
}

// The keyboard's swaps are the touch's: select, then a neighbour; or Shift and an arrow. Both
// reach the board a drag reaches.
TEST_F(Keyboard, SelectThenNeighbourAndShiftArrowSwapLikeADrag)
{
    auto settle = [&] { return framesUntil([&] { return game->inputEnabled; }); };
    startGame();
    setBoard(keyBoard());
    swapWith(4, 2, 4, 3);
    ASSERT_GT(settle(), 0);
    const Cells byDrag = game->cells;
    const int scoreByDrag = game->score;
    ASSERT_GT(scoreByDrag, 0) << "the drag made no line";

    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{"space", "right", "enter"},
          std::vector<std::string>{"shift+right"}}) {
        startGame();
        setBoard(keyBoard());
        runner->stepFrames(1);
        cursorTo(4, 2);
        for (const std::string& k : keys)
            press(k);
        EXPECT_TRUE(game->chainRunning) << keys.front();
        ASSERT_GT(settle(), 0);
        EXPECT_EQ(game->score, scoreByDrag) << keys.front();
        for (int i = 0; i < kBoardCells; ++i)
            EXPECT_EQ(game->cells[i].color, byDrag[i].color) << keys.front() << " cell " << i;
        EXPECT_EQ(game->cursorCol, 3) << keys.front();
    }
}

TEST_F(Keyboard, SecondPressOnTheSamePieceDropsTheSelection)
{
    cursorTo(4, 2);
    press("space");
    EXPECT_TRUE(game->pieceSelected);
    EXPECT_TRUE(game->selectFrame->visible());
    press("space");
    EXPECT_FALSE(game->pieceSelected);
    EXPECT_FALSE(game->selectFrame->visible());
}

TEST_F(Keyboard, EnterFiresAnArmedPinataAtTheFishUnderTheCursor)
{
    cursorTo(1, 0);
    press("enter");
    ASSERT_TRUE(game->pinataSelected);
    press("up");
    const int target = game->cells[at(2, 0)].color;
    int ofThatColour = 0;
    for (const BALL_INFO& cell : game->cells)
        ofThatColour += cell.color == target ? 1 : 0;
    press("enter");
    EXPECT_FALSE(game->pinataSelected);
    EXPECT_TRUE(game->specialBusy);
    EXPECT_EQ(game->score, 1500 + 100 + 200 * ofThatColour);
}

// Esc and P do exactly what the pause and resume buttons do; under the pause menu the arrows
// move the focus ring, not the cursor, and S switches the sound.
TEST_F(Keyboard, EscapeAndPPauseAndResumeAndTheBoardWaitsUnderThePauseMenu)
{
    press("escape");
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(game->pauseMask->visible());
    EXPECT_TRUE(game->resumeButton->visible());
    const int row = game->cursorRow;
    press("up");
    EXPECT_EQ(game->cursorRow, row);
    EXPECT_FALSE(game->keyCursor->visible());
    EXPECT_NE(runner->stage().focusedButton(), nullptr);
    press("s");
    EXPECT_FALSE(isSoundOn());
    press("s");
    EXPECT_TRUE(isSoundOn());
    press("p");
    EXPECT_FALSE(isGamePause());
    EXPECT_FALSE(game->pauseMask->visible());
    EXPECT_FALSE(game->resumeButton->visible());

    // Over the game-over panel there is nothing to resume: Esc leaves the panel as it is.
    game->gameOver();
    press("escape");
    EXPECT_TRUE(game->gameOverMask->visible());
    EXPECT_TRUE(game->replayButton->visible());
    EXPECT_FALSE(game->pauseMask->visible());
}

// Losing the window in the middle of a cascade: the pause menu comes up, the frames stop, and
// once the window is back the cascade runs to its end under the menu with a board that has no
// gaps and no line left.
TEST_F(Keyboard, FocusLostDuringACascadePausesAndTheCascadeEndsCleanly)
{
    struct App : platform::Application {
        void launched() override {}
        void toBackground() override { platform::Stage::get().loop().stop(); }
        void toForeground() override { platform::Stage::get().loop().start(); }
        void focusLost() override
        {
            platform::Stage::get().dispatchFocus(false);
            toBackground();
        }
    } app;
    swapWith(4, 2, 4, 3);
    runner->stepFrames(6);
    ASSERT_TRUE(game->chainRunning);
    runner->focusLost(app);
    EXPECT_TRUE(game->pauseMask->visible());
    EXPECT_TRUE(isGamePause());
    const Cells frozen = game->cells;
    runner->stepFrames(48);
    for (int i = 0; i < kBoardCells; ++i)
        EXPECT_EQ(game->cells[i].color, frozen[i].color) << "nothing runs without frames";

    runner->focusGained(app);
    ASSERT_GT(framesUntil([&] { return !game->chainRunning; }), 0);
    EXPECT_TRUE(game->pauseMask->visible());
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_GE(game->cells[i].color, 1) << i;
        EXPECT_EQ(game->pieces[i]->position(), centre(i / kBoardCols, i % kBoardCols)) << i;
    }
    press("escape");
    EXPECT_TRUE(game->inputEnabled);
    EXPECT_FALSE(isGamePause());
}

} // namespace
