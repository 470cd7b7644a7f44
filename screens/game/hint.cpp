// A hint: one move the player has, shown by making its two pieces pulse. The move comes from the
// search that decides a reshuffle, so a hint never points at a swap the game would undo, and it
// draws nothing from the game's random generator: a replay with or without hints deals the same.

#include "board/move_check.h"
#include "platform/core/stage.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"

#include <cmath>

namespace {
constexpr float kPulseSeconds = 0.5f; // one swell and back
constexpr float kPulseGrowth = 0.16f; // at the top of a swell
using zorder::game::kHintFrameZ;
} // namespace

// The selection frame's picture on both pieces: a swell alone is easy to miss. Made on the
// first hint, so a screen that never shows one builds nothing for it.
void GameScene::showHintFrames(bool shown)
{
    if (shown && nodes_.hintFrames[0] == nullptr)
        for (platform::Sprite*& frame : nodes_.hintFrames) {
            auto sprite = platform::Sprite::create("ball_border.png");
            sprite->setVisible(false);
            frame = add(std::move(sprite), kHintFrameZ);
        }
    if (nodes_.hintFrames[0] == nullptr)
        return;
    const int cells[2] = {hint_.first, hint_.second};
    for (std::size_t i = 0; i < nodes_.hintFrames.size(); ++i) {
        platform::Sprite* frame = nodes_.hintFrames[i];
        frame->setVisible(shown);
        if (shown) {
            frame->setPosition(cellCenter(cells[i] / board_.cols, cells[i] % board_.cols));
            frame->setScale(pieceScale().x, pieceScale().y);
        }
    }
}

bool GameScene::showHint()
{
    const bool playing = match_.state().inputEnabled && !match_.state().chainRunning &&
                         !match_.state().reshuffling && !gesture_.dialogShown && !helpOpen() &&
                         !leaderboardOpen();
    if (!playing)
        return false;
    const std::optional<rules::Move> move = rules::findMove(match_.state().cells);
    if (!move)
        return false;
    endHint();
    hint_.first = move->first;
    hint_.second = move->second;
    hint_.left = kHintSeconds;
    const fishSprite* a = board_.pieces[static_cast<std::size_t>(hint_.first)];
    const fishSprite* b = board_.pieces[static_cast<std::size_t>(hint_.second)];
    hint_.firstScale = {a->scaleX(), a->scaleY()};
    hint_.secondScale = {b->scaleX(), b->scaleY()};
    ++hint_.shown;
    showHintFrames(true);
    return true;
}

void GameScene::endHint()
{
    if (hint_.first < 0)
        return;
    board_.pieces[static_cast<std::size_t>(hint_.first)]->setScale(hint_.firstScale.x,
                                                                   hint_.firstScale.y);
    board_.pieces[static_cast<std::size_t>(hint_.second)]->setScale(hint_.secondScale.x,
                                                                    hint_.secondScale.y);
    hint_.first = hint_.second = -1;
    hint_.left = 0;
    showHintFrames(false);
}

void GameScene::updateHint(float dt)
{
    if (hint_.pressHeld &&
        platform::Stage::get().time() - hint_.pressSince >= kLongPressSeconds - 1e-6) {
        hint_.pressHeld = false;
        showHint();
    }
    if (hint_.first < 0)
        return;
    hint_.left -= dt;
    // The board moving on (a swap, a pause, a new deal) takes the hint away with it.
    if (hint_.left <= 0 || match_.state().chainRunning || match_.state().reshuffling ||
        gesture_.dialogShown || !match_.state().inputEnabled || helpOpen() || leaderboardOpen()) {
        endHint();
        return;
    }
    const float phase = (kHintSeconds - hint_.left) / kPulseSeconds;
    const float swell = std::sin(phase * 3.14159265f);
    const float k = 1 + kPulseGrowth * swell * swell;
    board_.pieces[static_cast<std::size_t>(hint_.first)]->setScale(hint_.firstScale.x * k,
                                                                   hint_.firstScale.y * k);
    board_.pieces[static_cast<std::size_t>(hint_.second)]->setScale(hint_.secondScale.x * k,
                                                                    hint_.secondScale.y * k);
    for (platform::Sprite* frame : nodes_.hintFrames)
        frame->setScale(pieceScale().x * k, pieceScale().y * k);
}
