/*
 * Hands the scene's calls about removing pieces and pinatas on to the match, and shows freed nets
 * and the praise for long chains, whose three pictures share one pop-up sequence.
 */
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
    // Praise may come again within the 0.9 s a pop-up takes. Without this stop, two sequences
    // would set the sprite's scale at once, and the older one would shrink it too early.
    praise->stopAllActions();
    praise->runAction(platform::sequence(platform::scaleTo(kPraiseGrowSeconds, scale),
                                         platform::delay(kPraiseHoldSeconds),
                                         platform::scaleTo(kPraiseShrinkSeconds, 0.0f)));
}

} // namespace

void GameScene::removeBalls()
{
    match_.removeBalls();
}

void GameScene::calcRemoveBalls(int anyLine)
{
    match_.calcRemoveBalls(anyLine);
}

void GameScene::netsFreed(const std::vector<int>& cells)
{
    for (int index : cells)
        board_.pieces[index]->resetAnimation(0);
}

void GameScene::calcPinataBalls(int color)
{
    match_.calcPinataBalls(color);
}

bool GameScene::isExistPinata() const
{
    return match_.isExistPinata();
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
