#include "board/drag.h"
#include "platform/core/actions.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

#include <utility>

namespace {

constexpr float kExchangeSeconds = 0.2f;
constexpr int kPinataFiringPoints = 1500;

} // namespace

int GameScene::getSelectedBallNum(platform::Vec2 location) const
{
    return rules::cellAt(location.x, location.y, getScreenWidth(), getScreenHeight());
}

void GameScene::moveAction(int from, int to)
{
    // A firing pinata owns the board until its wave has fallen.
    if (specialBusy)
        return;
    inputEnabled = false;
    chainRunning = true;
    exchangeBalls(from, to, true);
}

void GameScene::exchangeBalls(int a, int b, bool check)
{
    fishSprite* pieceA = pieces[a];
    fishSprite* pieceB = pieces[b];
    const platform::Vec2 placeA = cellCenter(a / cols, a % cols);
    const platform::Vec2 placeB = cellCenter(b / cols, b % cols);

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
    std::swap(pieces[a], pieces[b]);
    std::swap(cells[a], cells[b]);
}

void GameScene::actionComplete()
{
    inputEnabled = true;
    chainRunning = false;
}

void GameScene::onTouchesBegan(const std::vector<platform::Touch>& touches)
{
    secondTouchRefused = false;
    // Open help pages cover the whole screen: only their own buttons take touches.
    if (reshuffling || helpOpen())
        return;
    const platform::Vec2 location = touches.front().location;
    // The crab opens the drawer and the touch still goes on to the board.
    if (crabSprite && crabSprite->boundingBox().contains(location))
        actOption();
    if (!inputEnabled || dialogShown)
        return;

    if (!pieceSelected && !pinataSelected) {
        selectFirstPiece(location);
        return;
    }
    takeSecondPiece(location);
}

void GameScene::selectFirstPiece(platform::Vec2 location)
{
    selectedIndex = getSelectedBallNum(location);
    if (selectedIndex == -1)
        return;
    const BALL_INFO& cell = cells[selectedIndex];
    if (cell.locked == 1)
        return;
    selectFrame->setPosition(cellCenter(selectedIndex / cols, selectedIndex % cols));
    selectFrame->setVisible(true);
    touchStartPos = location;
    if (cell.kind == kKindPinata)
        pinataSelected = true;
    else
        pieceSelected = true;
}

void GameScene::takeSecondPiece(platform::Vec2 location)
{
    targetIndex = getSelectedBallNum(location);
    // A refused second piece keeps the selection, also when its finger is lifted far from the
    // first piece: the release must not be read as a drag from there.
    if (targetIndex == -1 || cells[targetIndex].color == kColorSkull ||
        cells[targetIndex].locked == 1) {
        secondTouchRefused = true;
        return;
    }

    if (pinataSelected) {
        if (cells[targetIndex].kind == kKindPinata) {
            // Disarmed; the marker stays on the first pinata until the next first tap.
            pinataSelected = false;
            return;
        }
        score += kPinataFiringPoints;
        specialBusy = true;
        pinataSelected = false;
        removeMarks[selectedIndex] = kCodeRemove;
        chainRunning = true;
        calcPinataBalls(cells[targetIndex].color);
        inputEnabled = false;
    }

    pieceSelected = false;
    selectFrame->setVisible(false);
    // After a fired pinata moveAction refuses, so a pinata never also swaps.
    if (rules::areNeighbours(selectedIndex, targetIndex))
        moveAction(selectedIndex, targetIndex);
}

// Only the release decides a drag; a moving finger changes nothing.
void GameScene::onTouchesMoved(const std::vector<platform::Touch>&) {}

void GameScene::onTouchesEnded(const std::vector<platform::Touch>& touches)
{
    // Under the pause menu or the game-over panel the board stands still: a release there,
    // even of a finger that went down before the panel came up, must not drag the selection.
    if (reshuffling || dialogShown || helpOpen())
        return;
    if (secondTouchRefused) {
        secondTouchRefused = false;
        return;
    }
    if (!pieceSelected || !inputEnabled)
        return;

    // Measured from where the selecting touch began, not from where this finger went down.
    const platform::Vec2 end = touches.front().location;
    const rules::DragResult drag =
        rules::classifyDrag(selectedIndex, double(touchStartPos.x - end.x),
                            double(touchStartPos.y - end.y), getScreenWidth(), getScreenHeight());
    if (drag.kind == rules::DragKind::Tap)
        return;

    pieceSelected = false;
    selectFrame->setVisible(false);
    // A drag over the board's edge only drops the selection.
    if (drag.kind == rules::DragKind::Refused)
        return;
    targetIndex = drag.target;
    if (cells[targetIndex].locked == 1)
        return;
    moveAction(selectedIndex, targetIndex);
}
