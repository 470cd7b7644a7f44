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
    void SetUp() override { startOn(keyBoard()); }
    void press(const std::string& name)
    {
        ASSERT_TRUE(runner->key(name)) << name;
        runner->stepFrames(1);
    }
    // Walks the cursor from wherever it is to a cell by arrow keys.
    void cursorTo(int row, int col)
    {
        while (probe().gesture().cursorRow < row)
            press("up");
        while (probe().gesture().cursorRow > row)
            press("down");
        while (probe().gesture().cursorCol < col)
            press("right");
        while (probe().gesture().cursorCol > col)
            press("left");
    }
};

TEST_F(Keyboard, CursorMovesByArrowsAndWasdAndStopsAtTheEdges)
{
    EXPECT_FALSE(probe().nodes().keyCursor->visible()) << "no key pressed yet";
    const int row = probe().gesture().cursorRow, col = probe().gesture().cursorCol;
    press("up");
    EXPECT_TRUE(probe().nodes().keyCursor->visible());
    EXPECT_EQ(probe().gesture().cursorRow, row + 1);
    press("a");
    press("a");
    EXPECT_EQ(probe().gesture().cursorCol, col - 2);
    press("s");
    press("d");
    EXPECT_EQ(probe().gesture().cursorRow, row);
    EXPECT_EQ(probe().gesture().cursorCol, col - 1);
    EXPECT_EQ(probe().nodes().keyCursor->position(), centre(row, col - 1));
    for (int i = 0; i < 12; ++i)
        press("left");
    for (int i = 0; i < 12; ++i)
        press("w");
    EXPECT_EQ(probe().gesture().cursorCol, 0);
    EXPECT_EQ(probe().gesture().cursorRow, kBoardRows - 1);
    // S moves the cursor on the board: the sound stays on.
    EXPECT_TRUE(isSoundOn());

    // A touch hides the cursor; the next key brings it back.
    tapCell(0, 5);
    runner->stepFrames(1);
    EXPECT_FALSE(probe().nodes().keyCursor->visible());
    press("right");
    EXPECT_TRUE(probe().nodes().keyCursor->visible());
}

// The keyboard's swaps are the touch's: select, then a neighbour; or Shift and an arrow. Both
// reach the board a drag reaches.
TEST_F(Keyboard, SelectThenNeighbourAndShiftArrowSwapLikeADrag)
{
    auto settle = [&] { return framesUntil([&] { return probe().match().inputEnabled; }); };
    startGame();
    setBoard(keyBoard());
    swapWith(4, 2, 4, 3);
    ASSERT_GT(settle(), 0);
    const Cells byDrag = probe().match().cells;
    const int scoreByDrag = probe().match().score;
    ASSERT_GT(scoreByDrag, 0) << "the drag made no line";

    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{"space", "right", "enter"},
          std::vector<std::string>{"shift+right"}}) {
        startOn(keyBoard());
        cursorTo(4, 2);
        for (const std::string& k : keys)
            press(k);
        EXPECT_TRUE(probe().match().chainRunning) << keys.front();
        ASSERT_GT(settle(), 0);
        EXPECT_EQ(probe().match().score, scoreByDrag) << keys.front();
        for (int i = 0; i < kBoardCells; ++i)
            EXPECT_EQ(probe().match().cells[i].color, byDrag[i].color)
                << keys.front() << " cell " << i;
        EXPECT_EQ(probe().gesture().cursorCol, 3) << keys.front();
    }
}

TEST_F(Keyboard, SecondPressOnTheSamePieceDropsTheSelection)
{
    cursorTo(4, 2);
    press("space");
    EXPECT_TRUE(probe().gesture().pieceSelected);
    EXPECT_TRUE(probe().nodes().selectFrame->visible());
    press("space");
    EXPECT_FALSE(probe().gesture().pieceSelected);
    EXPECT_FALSE(probe().nodes().selectFrame->visible());
}

TEST_F(Keyboard, EnterFiresAnArmedPinataAtTheFishUnderTheCursor)
{
    cursorTo(1, 0);
    press("enter");
    ASSERT_TRUE(probe().gesture().pinataSelected);
    press("up");
    const int target = probe().match().cells[at(2, 0)].color;
    int ofThatColour = 0;
    for (const BALL_INFO& cell : probe().match().cells)
        ofThatColour += cell.color == target ? 1 : 0;
    press("enter");
    EXPECT_FALSE(probe().gesture().pinataSelected);
    EXPECT_TRUE(probe().match().specialBusy);
    EXPECT_EQ(probe().match().score, 1500 + 100 + 200 * ofThatColour);
}

// Esc and P do exactly what the pause and resume buttons do; under the pause menu the arrows
// move the focus ring, not the cursor, and S switches the sound.
TEST_F(Keyboard, EscapeAndPPauseAndResumeAndTheBoardWaitsUnderThePauseMenu)
{
    // The pause menu's ring starts on RESUME: Enter right after Esc plays on.
    press("escape");
    EXPECT_EQ(runner->stage().focusedButton(), probe().nodes().resumeButton);
    press("enter");
    EXPECT_FALSE(isGamePause());

    press("escape");
    EXPECT_TRUE(isGamePause());
    EXPECT_TRUE(probe().nodes().pauseMask->visible());
    EXPECT_TRUE(probe().nodes().resumeButton->visible());
    const int row = probe().gesture().cursorRow;
    press("up");
    EXPECT_EQ(probe().gesture().cursorRow, row);
    EXPECT_FALSE(probe().nodes().keyCursor->visible());
    EXPECT_NE(runner->stage().focusedButton(), nullptr);
    press("s");
    EXPECT_FALSE(isSoundOn());
    press("s");
    EXPECT_TRUE(isSoundOn());
    press("p");
    EXPECT_FALSE(isGamePause());
    EXPECT_FALSE(probe().nodes().pauseMask->visible());
    EXPECT_FALSE(probe().nodes().resumeButton->visible());

    // Over the game-over panel there is nothing to resume: Esc leaves the panel as it is.
    probe().gameOver();
    press("escape");
    EXPECT_TRUE(probe().nodes().gameOverMask->visible());
    EXPECT_TRUE(probe().nodes().replayButton->visible());
    EXPECT_FALSE(probe().nodes().pauseMask->visible());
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
    ASSERT_TRUE(probe().match().chainRunning);
    runner->focusLost(app);
    EXPECT_TRUE(probe().nodes().pauseMask->visible());
    EXPECT_TRUE(isGamePause());
    const Cells frozen = probe().match().cells;
    runner->stepFrames(48);
    for (int i = 0; i < kBoardCells; ++i)
        EXPECT_EQ(probe().match().cells[i].color, frozen[i].color) << "nothing runs without frames";

    runner->focusGained(app);
    ASSERT_GT(framesUntil([&] { return !probe().match().chainRunning; }), 0);
    EXPECT_TRUE(probe().nodes().pauseMask->visible());
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_GE(probe().match().cells[i].color, 1) << i;
        EXPECT_EQ(probe().board().pieces[i]->position(), centre(i / kBoardCols, i % kBoardCols))
            << i;
    }
    press("escape");
    EXPECT_TRUE(probe().match().inputEnabled);
    EXPECT_FALSE(isGamePause());
}

} // namespace
