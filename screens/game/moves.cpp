#include "platform/core/actions.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

namespace {

constexpr float kNoticeGrowSeconds = 0.15f;
constexpr float kNoticeHoldSeconds = 0.6f;
constexpr float kNoticeShrinkSeconds = 0.15f;

} // namespace

bool GameScene::isExistMove()
{
    return match_.isExistMove();
}

void GameScene::actionNoMoves()
{
    match_.actionNoMoves();
}

void GameScene::noMovesAnnounced()
{
    // The match deals the board anew when the notice has been gone for 2 s.
    nodes_.noMovesNotice->runAction(platform::sequence(
        platform::scaleTo(kNoticeGrowSeconds, arrangement_.panels.scaleY()),
        platform::delay(kNoticeHoldSeconds), platform::scaleTo(kNoticeShrinkSeconds, 0.0f)));
}
