#include "board/drag.h"
#include "platform/core/actions.h"
#include "platform/core/stage.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kExchangeSeconds = 0.2f;

} // namespace

int GameScene::getSelectedBallNum(platform::Vec2 location) const
{
    // The board's own screen: the whole screen when tall, where the corner is (0, 0).
    const GameLayout& at = arrangement_;
    return rules::cellAt(location.x - at.boardX, location.y - at.boardY, at.boardW, at.boardH);
}

void GameScene::moveAction(int from, int to)
{
    match_.moveAction(from, to);
}

void GameScene::exchangeBalls(int a, int b, bool check)
{
    match_.exchangeBalls(a, b, check);
}

void GameScene::exchangeStarted(int a, int b)
{
    fishSprite* pieceA = board_.pieces[a];
    fishSprite* pieceB = board_.pieces[b];
    pieceA->runAction(
        platform::moveTo(kExchangeSeconds, cellCenter(b / board_.cols, b % board_.cols)));
    pieceB->runAction(
        platform::moveTo(kExchangeSeconds, cellCenter(a / board_.cols, a % board_.cols)));
    std::swap(board_.pieces[a], board_.pieces[b]);
}

void GameScene::exchangeEnded(int a, int b)
{
    // The match goes on before the pieces take their last step of this frame. They stand on
    // their cells from here: a fly-out starts from them, and a new pinata's fish would stop its
    // move short of the cell for good.
    board_.pieces[a]->setPosition(cellCenter(a / board_.cols, a % board_.cols));
    board_.pieces[b]->setPosition(cellCenter(b / board_.cols, b % board_.cols));
}

void GameScene::actionComplete()
{
    match_.actionComplete();
}

void GameScene::onTouchesBegan(const std::vector<platform::Touch>& touches)
{
    gesture_.secondTouchRefused = false;
    // Open help pages and the leaderboard cover the whole screen: only their own buttons take
    // touches.
    if (match_.state().reshuffling || helpOpen() || leaderboardOpen())
        return;
    const platform::Vec2 location = touches.front().location;
    // The crab opens the drawer and the touch still goes on to the board.
    if (options_->state().crabSprite &&
        options_->state().crabSprite->boundingBox().contains(location))
        options_->actOption();
    if (!match_.state().inputEnabled || gesture_.dialogShown)
        return;
    // Held still on a piece, the finger asks for a hint; what it selects stays selected.
    hint_.pressHeld = getSelectedBallNum(location) != -1;
    hint_.pressSince = platform::Stage::get().time();
    hint_.pressAt = location;

    if (!gesture_.pieceSelected && !gesture_.pinataSelected) {
        selectFirstPiece(location);
        return;
    }
    takeSecondPiece(location);
}

void GameScene::selectFirstPiece(platform::Vec2 location)
{
    gesture_.selectedIndex = getSelectedBallNum(location);
    if (gesture_.selectedIndex == -1)
        return;
    const BALL_INFO& cell = match_.state().cells[gesture_.selectedIndex];
    if (cell.locked == 1)
        return;
    nodes_.selectFrame->setPosition(
        cellCenter(gesture_.selectedIndex / board_.cols, gesture_.selectedIndex % board_.cols));
    nodes_.selectFrame->setVisible(true);
    gesture_.touchStartPos = location;
    if (cell.kind == kKindPinata)
        gesture_.pinataSelected = true;
    else
        gesture_.pieceSelected = true;
}

void GameScene::takeSecondPiece(platform::Vec2 location)
{
    gesture_.targetIndex = getSelectedBallNum(location);
    // A refused second piece keeps the selection, also when its finger is lifted far from the
    // first piece: the release must not be read as a drag from there.
    if (gesture_.targetIndex == -1 ||
        match_.state().cells[gesture_.targetIndex].color == kColorSkull ||
        match_.state().cells[gesture_.targetIndex].locked == 1) {
        gesture_.secondTouchRefused = true;
        return;
    }

    if (gesture_.pinataSelected) {
        if (match_.state().cells[gesture_.targetIndex].kind == kKindPinata) {
            // Disarmed; the marker stays on the first pinata until the next first tap.
            gesture_.pinataSelected = false;
            return;
        }
        gesture_.pinataSelected = false;
        match_.firePinata(gesture_.selectedIndex, gesture_.targetIndex);
    }

    gesture_.pieceSelected = false;
    nodes_.selectFrame->setVisible(false);
    // After a fired pinata moveAction refuses, so a pinata never also swaps.
    if (rules::areNeighbours(gesture_.selectedIndex, gesture_.targetIndex))
        moveAction(gesture_.selectedIndex, gesture_.targetIndex);
}

// Only the release decides a drag; a moving finger changes nothing but the long press.
void GameScene::onTouchesMoved(const std::vector<platform::Touch>& touches)
{
    if (!hint_.pressHeld || touches.empty())
        return;
    const platform::Vec2 at = touches.front().location;
    const float reach = board_.cellWidth * static_cast<float>(arrangement_.boardW) * 0.3f;
    if (std::abs(at.x - hint_.pressAt.x) > reach || std::abs(at.y - hint_.pressAt.y) > reach)
        hint_.pressHeld = false;
}

void GameScene::onTouchesEnded(const std::vector<platform::Touch>& touches)
{
    hint_.pressHeld = false;
    // Under the pause menu or the game-over panel the board stands still: a release there,
    // even of a finger that went down before the panel came up, must not drag the selection.
    if (match_.state().reshuffling || gesture_.dialogShown || helpOpen() || leaderboardOpen())
        return;
    if (gesture_.secondTouchRefused) {
        gesture_.secondTouchRefused = false;
        return;
    }
    if (!gesture_.pieceSelected || !match_.state().inputEnabled)
        return;

    // Measured from where the selecting touch began, not from where this finger went down.
    const platform::Vec2 end = touches.front().location;
    const rules::DragResult drag = rules::classifyDrag(
        gesture_.selectedIndex, double(gesture_.touchStartPos.x - end.x),
        double(gesture_.touchStartPos.y - end.y), arrangement_.boardW, arrangement_.boardH);
    if (drag.kind == rules::DragKind::Tap)
        return;

    gesture_.pieceSelected = false;
    nodes_.selectFrame->setVisible(false);
    // A drag over the board's edge only drops the selection.
    if (drag.kind == rules::DragKind::Refused)
        return;
    gesture_.targetIndex = drag.target;
    if (match_.state().cells[gesture_.targetIndex].locked == 1)
        return;
    moveAction(gesture_.selectedIndex, gesture_.targetIndex);
}
