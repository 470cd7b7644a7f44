#include "board/drag.h"
#include "platform/core/actions.h"
#include "platform/core/stage.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kExchangeSeconds = 0.2f;
constexpr int kPinataFiringPoints = 1500;

} // namespace

int GameScene::getSelectedBallNum(platform::Vec2 location) const
{
    // The board's own screen: the whole screen when tall, where the corner is (0, 0).
    const GameLayout& at = arrangement_;
    return rules::cellAt(location.x - at.boardX, location.y - at.boardY, at.boardW, at.boardH);
}

void GameScene::moveAction(int from, int to)
{
    // A firing pinata owns the board until its wave has fallen.
    if (gesture_.specialBusy)
        return;
    gesture_.inputEnabled = false;
    board_.chainRunning = true;
    exchangeBalls(from, to, true);
}

void GameScene::exchangeBalls(int a, int b, bool check)
{
    fishSprite* pieceA = board_.pieces[a];
    fishSprite* pieceB = board_.pieces[b];
    const platform::Vec2 placeA = cellCenter(a / board_.cols, a % board_.cols);
    const platform::Vec2 placeB = cellCenter(b / board_.cols, b % board_.cols);

    pieceA->runAction(platform::moveTo(kExchangeSeconds, placeB));
    // Both moves end on the same tick, yet the piece carrying the call may take its last step
    // first. The other piece is put on its cell before the board goes on: a fly-out starts from
    // it, and a new pinata's fish would stop its move short of the cell for good.
    auto then = platform::call([this, pieceA, placeB, check] {
        pieceA->setPosition(placeB);
        if (check)
            removeBalls();
        else
            actionComplete();
    });
    pieceB->runAction(
        platform::sequence(platform::moveTo(kExchangeSeconds, placeA), std::move(then)));

    // The model shows the exchanged board at once; input stays off until the chain decides.
    std::swap(board_.pieces[a], board_.pieces[b]);
    std::swap(board_.cells[a], board_.cells[b]);
}

void GameScene::actionComplete()
{
    gesture_.inputEnabled = true;
    board_.chainRunning = false;
}

void GameScene::onTouchesBegan(const std::vector<platform::Touch>& touches)
{
    gesture_.secondTouchRefused = false;
    // Open help pages and the leaderboard cover the whole screen: only their own buttons take
    // touches.
    if (gesture_.reshuffling || helpOpen() || leaderboardOpen())
        return;
    const platform::Vec2 location = touches.front().location;
    // The crab opens the drawer and the touch still goes on to the board.
    if (options_->state().crabSprite &&
        options_->state().crabSprite->boundingBox().contains(location))
        options_->actOption();
    if (!gesture_.inputEnabled || gesture_.dialogShown)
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
    const BALL_INFO& cell = board_.cells[gesture_.selectedIndex];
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
    if (gesture_.targetIndex == -1 || board_.cells[gesture_.targetIndex].color == kColorSkull ||
        board_.cells[gesture_.targetIndex].locked == 1) {
        gesture_.secondTouchRefused = true;
        return;
    }

    if (gesture_.pinataSelected) {
        if (board_.cells[gesture_.targetIndex].kind == kKindPinata) {
            // Disarmed; the marker stays on the first pinata until the next first tap.
            gesture_.pinataSelected = false;
            return;
        }
        level_.score += kPinataFiringPoints;
        gesture_.specialBusy = true;
        gesture_.pinataSelected = false;
        board_.removeMarks[gesture_.selectedIndex] = kCodeRemove;
        board_.chainRunning = true;
        calcPinataBalls(board_.cells[gesture_.targetIndex].color);
        gesture_.inputEnabled = false;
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
    if (gesture_.reshuffling || gesture_.dialogShown || helpOpen() || leaderboardOpen())
        return;
    if (gesture_.secondTouchRefused) {
        gesture_.secondTouchRefused = false;
        return;
    }
    if (!gesture_.pieceSelected || !gesture_.inputEnabled)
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
    if (board_.cells[gesture_.targetIndex].locked == 1)
        return;
    moveAction(gesture_.selectedIndex, gesture_.targetIndex);
}
