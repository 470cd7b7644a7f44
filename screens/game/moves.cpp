#include "board/move_check.h"
#include "platform/core/actions.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

namespace {

constexpr float kNoticeGrowSeconds = 0.15f;
constexpr float kNoticeHoldSeconds = 0.6f;
constexpr float kNoticeShrinkSeconds = 0.15f;
constexpr float kNoticeToDealSeconds = 2.0f;

} // namespace

bool GameScene::isExistMove()
{
    return rules::isExistMove(board_.cells);
}

void GameScene::actionNoMoves()
{
    // Touches are ignored from the notice until the new deal.
    gesture_.reshuffling = true;
    nodes_.noMovesNotice->runAction(platform::sequence(
        platform::scaleTo(kNoticeGrowSeconds, arrangement_.panels.scaleY()),
        platform::delay(kNoticeHoldSeconds), platform::scaleTo(kNoticeShrinkSeconds, 0.0f),
        platform::delay(kNoticeToDealSeconds), platform::call([this] {
            resetFishLayout();
            // The new deal may have no move either: announced and dealt again until one has.
            if (!isExistMove())
                actionNoMoves();
        })));
}
