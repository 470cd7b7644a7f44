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
    nodes_.delayNode->runAction(platform::sequence(platform::moveTo(seconds, {0, 0}),
                                                   platform::call([this] { actionParticles(); })));
}

void GameScene::actionParticles()
{
    stopEmitters();
    startFalls();
    gesture_.specialBusy = false;
    delayMoves(kFallSecondsPerCell * float(board_.longestFall));
}

void GameScene::startFalls()
{
    // Every piece with somewhere to go sets off at once, 0.1 s a cell.
    for (int index = 0; index < board_.rows * board_.cols; ++index) {
        const int cellsToFall = board_.fallDistance[index];
        if (cellsToFall == 0)
            continue;
        board_.pieces[index]->runAction(
            platform::moveTo(kFallSecondsPerCell * float(cellsToFall),
                             cellCenter(index / board_.cols, index % board_.cols)));
    }
}

void GameScene::delayMoves(float seconds)
{
    nodes_.delayNode->runAction(platform::sequence(platform::moveTo(seconds, {0, 0}),
                                                   platform::call([this] { actionMoves(); })));
}

void GameScene::actionMoves()
{
    // Every fall has had its time, but a piece whose last step is due in this same frame has not
    // taken it yet (the timer node runs first); the next wave may stop its move, so land it now.
    landFallenPieces();
    if (board_.recheckPending) {
        calcRemoveBalls(board_.cascadeDepth);
        return;
    }
    if (board_.cascadeDepth == 0) {
        // The swap made no line at all: it is taken back.
        exchangeBalls(gesture_.targetIndex, gesture_.selectedIndex, false);
        return;
    }
    gesture_.inputEnabled = true;
    board_.chainRunning = false;
    bookScore();
    nodes_.scoreLabel->setText(std::to_string(level_.displayScore));
    // The player may still play during the wait; the reshuffle blocks touches itself.
    if (!isExistMove())
        runAction(platform::sequence(platform::delay(kNoMovesWaitSeconds),
                                     platform::call([this] { actionNoMoves(); })));
}

void GameScene::landFallenPieces()
{
    for (int index = 0; index < board_.rows * board_.cols; ++index) {
        if (board_.fallDistance[index] != 0)
            board_.pieces[index]->setPosition(cellCenter(index / board_.cols, index % board_.cols));
    }
}

void GameScene::abandonChain()
{
    // A replay can come while a cascade still plays on under the pause menu. Its next steps
    // would act on the new deal (swapping back cells the new game never swapped), so the
    // chain ends here and every piece goes back to its cell, whole and shown.
    nodes_.delayNode->stopAllActions();
    stopEmitters();
    for (int index = 0; index < board_.rows * board_.cols; ++index) {
        fishSprite* piece = board_.pieces[index];
        piece->stopAllActions();
        piece->setPosition(cellCenter(index / board_.cols, index % board_.cols));
        const platform::Vec2 scale = pieceScale();
        piece->setScale(scale.x, scale.y);
        piece->setVisible(true);
    }
    gesture_.specialBusy = false;
    gesture_.pinataSelected = false;
    board_.recheckPending = false;
    board_.fallDistance.fill(0);
    nodes_.selectFrame->setVisible(false);
    board_.chainRunning = false;
}
