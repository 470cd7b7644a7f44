#include "platform/core/actions.h"
#include "screens/game/game_scene.h"

#include <string>

namespace {

constexpr float kFallSecondsPerCell = 0.1f;
constexpr float kNoMovesWaitSeconds = 3.0f;

} // namespace

void GameScene::delayParticles(float seconds)
{
    // The timer node never leaves (0, 0), so the move is only a clock.
    delayNode->runAction(platform::sequence(platform::moveTo(seconds, {0, 0}),
                                            platform::call([this] { actionParticles(); })));
}

void GameScene::actionParticles()
{
    stopEmitters();
    startFalls();
    specialBusy = false;
    delayMoves(kFallSecondsPerCell * float(longestFall));
}

void GameScene::startFalls()
{
    // Every piece with somewhere to go sets off at once, 0.1 s a cell.
    for (int index = 0; index < rows * cols; ++index) {
        const int cellsToFall = fallDistance[index];
        if (cellsToFall == 0)
            continue;
        pieces[index]->runAction(platform::moveTo(kFallSecondsPerCell * float(cellsToFall),
                                                  cellCenter(index / cols, index % cols)));
    }
}

void GameScene::delayMoves(float seconds)
{
    delayNode->runAction(platform::sequence(platform::moveTo(seconds, {0, 0}),
                                            platform::call([this] { actionMoves(); })));
}

void GameScene::actionMoves()
{
    // Every fall has had its time, but a piece whose last step is due in this same frame has not
    // taken it yet (the timer node runs first); the next wave may stop its move, so land it now.
    landFallenPieces();
    if (recheckPending) {
        calcRemoveBalls(cascadeDepth);
        return;
    }
    if (cascadeDepth == 0) {
        // The swap made no line at all: it is taken back.
        exchangeBalls(targetIndex, selectedIndex, false);
        return;
    }
    inputEnabled = true;
    chainRunning = false;
    bookScore();
    scoreLabel->setText(std::to_string(displayScore));
    // The player may still play during the wait; the reshuffle blocks touches itself.
    if (!isExistMove())
        runAction(platform::sequence(platform::delay(kNoMovesWaitSeconds),
                                     platform::call([this] { actionNoMoves(); })));
}

void GameScene::landFallenPieces()
{
    for (int index = 0; index < rows * cols; ++index) {
        if (fallDistance[index] != 0)
            pieces[index]->setPosition(cellCenter(index / cols, index % cols));
    }
}

void GameScene::abandonChain()
{
    // A replay can come while a cascade still plays on under the pause menu. Its next steps
    // would act on the new deal (swapping back cells the new game never swapped), so the
    // chain ends here and every piece goes back to its cell, whole and shown.
    delayNode->stopAllActions();
    stopEmitters();
    for (int index = 0; index < rows * cols; ++index) {
        fishSprite* piece = pieces[index];
        piece->stopAllActions();
        piece->setPosition(cellCenter(index / cols, index % cols));
        const platform::Vec2 scale = pieceScale();
        piece->setScale(scale.x, scale.y);
        piece->setVisible(true);
    }
    specialBusy = false;
    pinataSelected = false;
    recheckPending = false;
    fallDistance.fill(0);
    selectFrame->setVisible(false);
    chainRunning = false;
}
