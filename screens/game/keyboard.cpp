#include "platform/core/stage.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "shell/shared_state.h"

#include <algorithm>

namespace {

using namespace zorder::game;

} // namespace

void GameScene::buildKeyCursor()
{
    auto cursor = platform::Sprite::create("key_cursor.png");
    cursor->setVisible(false);
    cursor->setScale(pieceScale().x, pieceScale().y);
    cursor->setPosition(cellCenter(gesture_.cursorRow, gesture_.cursorCol));
    nodes_.keyCursor = add(std::move(cursor), kKeyCursorZ);
}

void GameScene::showKeyCursor()
{
    const bool playing = !gesture_.dialogShown && !helpOpen() && !options_->drawerOpen();
    const platform::Stage& stage = platform::Stage::get();
    nodes_.keyCursor->setVisible(playing && stage.keyboardInUse() &&
                                 stage.focusedButton() == nullptr);
    nodes_.keyCursor->setPosition(cellCenter(gesture_.cursorRow, gesture_.cursorCol));
}

// Through the touch handlers, so that a key obeys every rule a finger does (a chain running,
// a reshuffle, a refused second piece) and a replay of either reaches the same board.
void GameScene::pressCursorCell()
{
    const std::vector<platform::Touch> tap = {
        {0, cellCenter(gesture_.cursorRow, gesture_.cursorCol)}};
    onTouchesBegan(tap);
    onTouchesEnded(tap);
}

bool GameScene::onKey(const platform::KeyPress& press)
{
    platform::Stage& stage = platform::Stage::get();
    const bool closeKey =
        press.plain() && (press.key == platform::Key::Escape || press.key == platform::Key::P);
    // Esc (or a controller's B) closes the leaderboard; other keys go to its buttons' focus.
    if (leaderboardOpen()) {
        if (!closeKey)
            return false;
        leaderboard_->close();
        showKeyCursor();
        return true;
    }
    if (closeKey) {
        if (!options_->closeOverlay() && !nodes_.gameOverMask->visible()) {
            // Exactly what the pause and resume buttons do.
            if (nodes_.pauseMask->visible())
                actResume(nodes_.resumeButton);
            else
                actPause(nodes_.pauseButton);
        }
        showKeyCursor();
        return true;
    }

    const bool onBoard = !gesture_.dialogShown && !helpOpen() && !options_->drawerOpen();
    int dx = 0, dy = 0;
    if (onBoard && !press.ctrl && !press.alt && platform::keyDirection(press.key, dx, dy)) {
        stage.clearFocus();
        const int row = std::clamp(gesture_.cursorRow + dy, 0, board_.rows - 1);
        const int col = std::clamp(gesture_.cursorCol + dx, 0, board_.cols - 1);
        if (press.shift) {
            // Swaps the cursor's piece with that neighbour at once: a fresh selection of the
            // piece, then the neighbour as the second piece, as two taps would.
            if (row != gesture_.cursorRow || col != gesture_.cursorCol) {
                gesture_.pieceSelected = false;
                gesture_.pinataSelected = false;
                nodes_.selectFrame->setVisible(false);
                pressCursorCell();
                gesture_.cursorRow = row;
                gesture_.cursorCol = col;
                pressCursorCell();
            }
        } else {
            gesture_.cursorRow = row;
            gesture_.cursorCol = col;
        }
        showKeyCursor();
        return true;
    }
    // H, and a controller's Y (which arrives as H): show a move.
    if (onBoard && press.plain() && press.key == platform::Key::H) {
        showHint();
        return true;
    }
    const bool pressKey = press.key == platform::Key::Enter || press.key == platform::Key::Space;
    if (onBoard && press.plain() && pressKey && stage.focusedButton() == nullptr) {
        pressCursorCell();
        showKeyCursor();
        return true;
    }
    // S is the cursor's down key while the board is played; elsewhere it switches the sound.
    if (!onBoard || press.key != platform::Key::S)
        return options_->switchKey(press);
    return false;
}

// Losing the window during a level is a press of the pause button; the game then waits under
// the pause menu for the player to resume it.
void GameScene::onFocus(bool gained)
{
    if (gained || gesture_.dialogShown)
        return;
    actPause(nodes_.pauseButton);
    // Help open from the drawer stays on top; the pause menu shows once it is closed.
    if (helpOpen())
        helpOpened();
}
