#include "board/lines.h"
#include "platform/core/actions.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

#include <vector>

namespace {

constexpr float kPraiseGrowSeconds = 0.15f;
constexpr float kPraiseHoldSeconds = 0.6f;
constexpr float kPraiseShrinkSeconds = 0.15f;

void popUp(platform::Sprite* praise, float scale)
{
    praise->stopAllActions();
    praise->runAction(platform::sequence(platform::scaleTo(kPraiseGrowSeconds, scale),
                                         platform::delay(kPraiseHoldSeconds),
                                         platform::scaleTo(kPraiseShrinkSeconds, 0.0f)));
}

} // namespace

void GameScene::removeBalls()
{
    board_.cascadeDepth = 0;
    calcRemoveBalls(0);
}

void GameScene::calcRemoveBalls(int anyLine)
{
    board_.recheckPending = false;
    const std::vector<int> freed = rules::searchLines(
        board_.cells, board_.removeMarks, gesture_.selectedIndex, gesture_.targetIndex, anyLine);
    for (int index : freed)
        board_.pieces[index]->resetAnimation(0);
    createNewBalls();
}

void GameScene::calcPinataBalls(int color)
{
    rules::markPinata(board_.cells, board_.removeMarks, color);
    createNewBalls();
}

bool GameScene::isExistPinata() const
{
    return rules::hasPinata(board_.cells);
}

void GameScene::action4Chain()
{
    popUp(nodes_.goodSprite, arrangement_.panels.scaleY());
}

void GameScene::action6Chain()
{
    popUp(nodes_.greatSprite, arrangement_.panels.scaleY());
}

void GameScene::action8Chain()
{
    popUp(nodes_.excellentSprite, arrangement_.panels.scaleY());
}
