#include "platform/core/actions.h"
#include "screens/game/game_scene.h"

#include <string>

namespace {

constexpr float kFallSecondsPerCell = 0.1f;

} // namespace

void GameScene::actionParticles()
{
    match_.actionParticles();
}

void GameScene::fallsStarted()
{
    stopEmitters();
    startFalls();
}

void GameScene::startFalls()
{
    // Every piece with somewhere to go sets off at once, 0.1 s a cell.
    const CellInts& fallDistance = match_.state().fallDistance;
    for (int index = 0; index < board_.rows * board_.cols; ++index) {
        const int cellsToFall = fallDistance[index];
        if (cellsToFall == 0)
            continue;
        board_.pieces[index]->runAction(
            platform::moveTo(kFallSecondsPerCell * float(cellsToFall),
                             cellCenter(index / board_.cols, index % board_.cols)));
    }
}

void GameScene::actionMoves()
{
    match_.actionMoves();
}

void GameScene::fallsLanded()
{
    landFallenPieces();
}

void GameScene::chainEnded()
{
    nodes_.scoreLabel->setText(std::to_string(match_.state().displayScore));
}

void GameScene::landFallenPieces()
{
    // Every fall has had its time, but a piece whose last step is due in this same frame has not
    // taken it yet (the match's timers run before the pieces move); the next wave may stop its
    // move, so land it now.
    const CellInts& fallDistance = match_.state().fallDistance;
    for (int index = 0; index < board_.rows * board_.cols; ++index) {
        if (fallDistance[index] != 0)
            board_.pieces[index]->setPosition(cellCenter(index / board_.cols, index % board_.cols));
    }
}

void GameScene::chainAbandoned()
{
    // A replay can come while a cascade still plays on under the pause menu: every piece goes
    // back to its cell, whole and shown.
    stopEmitters();
    for (int index = 0; index < board_.rows * board_.cols; ++index) {
        fishSprite* piece = board_.pieces[index];
        piece->stopAllActions();
        piece->setPosition(cellCenter(index / board_.cols, index % board_.cols));
        const platform::Vec2 scale = pieceScale();
        piece->setScale(scale.x, scale.y);
        piece->setVisible(true);
    }
    gesture_.pinataSelected = false;
    nodes_.selectFrame->setVisible(false);
}
