#include "board/lines.h"
#include "platform/core/actions.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

#include <vector>

namespace {

constexpr float kPraiseGrowSeconds = 0.15f;
constexpr float kPraiseHoldSeconds = 0.6f;
constexpr float kPraiseShrinkSeconds = 0.15f;

void popUp(platform::Sprite* praise)
{
    praise->stopAllActions();
    praise->runAction(platform::sequence(platform::scaleTo(kPraiseGrowSeconds, getScaleValY()),
                                         platform::delay(kPraiseHoldSeconds),
                                         platform::scaleTo(kPraiseShrinkSeconds, 0.0f)));
}

} // namespace

void GameScene::removeBalls()
{
    cascadeDepth = 0;
    calcRemoveBalls(0);
}

void GameScene::calcRemoveBalls(int anyLine)
{
    recheckPending = false;
    const std::vector<int> freed =
        rules::searchLines(cells, removeMarks, selectedIndex, targetIndex, anyLine);
    for (int index : freed)
        pieces[index]->resetAnimation(0);
    createNewBalls();
}

void GameScene::calcPinataBalls(int color)
{
    rules::markPinata(cells, removeMarks, color);
    createNewBalls();
}

bool GameScene::isExistPinata() const
{
    return rules::hasPinata(cells);
}

void GameScene::action4Chain()
{
    popUp(goodSprite);
}

void GameScene::action6Chain()
{
    popUp(greatSprite);
}

void GameScene::action8Chain()
{
    popUp(excellentSprite);
}
