/*
 * Shows on the board's sprites what the match has already settled in its cell records. A wave's
 * events hide pieces, start emitters and mark new specials; a refill then reorders the same
 * sprites and brings the hidden ones back as new pieces. Sprites and records share one index, so
 * board_.pieces has to follow each swap the records made.
 */
#include "board/gravity.h"
#include "board/wave.h"
#include "platform/core/actions.h"
#include "platform/core/sprite.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <utility>

namespace {

using zorder::game::kFlyOutZ;
// Shared by all flying copies: removeTemp finds a copy by this tag, not by pointer.
constexpr int kFlyOutTag = 100;
constexpr float kFlyOutMoveSeconds = 0.5f;
constexpr float kFlyOutShrinkSeconds = 0.5f;
constexpr float kFlyOutEndScale = 0.2f;
constexpr float kSpecialGrowSeconds = 0.1f;
constexpr float kSpecialShrinkSeconds = 0.25f;
// Multiplies the piece's normal scale: at 0.5 a new special swells to 2 and shrinks back to 0.5.
constexpr float kSpecialPulseScale = 4;

constexpr int kRowOverlay = 1;
constexpr int kColumnOverlay = 2;
constexpr int kBombOverlay = 3;

} // namespace

int GameScene::getFirstEmptyPos(int col) const
{
    return rules::getFirstEmptyPos(match_.state().cells, col);
}

int GameScene::getReplaceNum(int row, int col) const
{
    return rules::getReplaceNum(match_.state().cells, row, col);
}

void GameScene::createNewBalls()
{
    match_.createNewBalls();
}

// The match carries the codes out on the records at once; the pieces follow its account.
void GameScene::waveCarriedOut(const rules::WaveResult& wave)
{
    for (const rules::WaveEvent& event : wave.events)
        showWaveEvent(event);
    // Comes after the loop, so the praise starts once all events of the wave are shown.
    if (wave.excellent)
        action8Chain();
}

void GameScene::piecesDropped(const rules::RefillResult& refill)
{
    dropPieces(refill);
}

void GameScene::showWaveEvent(const rules::WaveEvent& event)
{
    fishSprite* piece = board_.pieces[event.index];
    switch (event.type) {
    case rules::WaveEventType::Removed:
        // The sprite is hidden, not destroyed: it keeps its slot in board_.pieces, and dropPieces
        // shows it again as a new piece.
        piece->setVisible(false);
        // Set before the emitters below start, so that they burst in the removed colour.
        setParticlePicture(event.index, event.color);
        if (event.burst)
            startEmitter(nodes_.cellBurstEmitters[event.index]);
        if (event.flyOut) {
            playEffect("swapmusic.mp3");
            launchFlyOut(piece);
            startEmitter(nodes_.cellFlashEmitters[event.index]);
        }
        break;
    case rules::WaveEventType::RowBlast:
        startEmitter(nodes_.rowBlastEmitters[event.row]);
        break;
    case rules::WaveEventType::ColumnBlast:
        startEmitter(nodes_.columnBlastEmitters[event.col]);
        break;
    case rules::WaveEventType::BombBlast:
        startEmitter(nodes_.cellBloomEmitters[event.index]);
        break;
    // Nothing is drawn for this event, and the sprite in the cell is left as it is.
    case rules::WaveEventType::SkullRemoved:
        break;
    case rules::WaveEventType::Unlocked:
        piece->resetAnimation(0);
        // The flash keeps whatever picture it had: the freed piece is not removed.
        startEmitter(nodes_.cellFlashEmitters[event.index]);
        break;
    case rules::WaveEventType::MadeSpecial:
        showNewSpecial(event);
        break;
    }
}

void GameScene::showNewSpecial(const rules::WaveEvent& event)
{
    fishSprite* piece = board_.pieces[event.index];
    switch (event.code) {
    case kCodeRowClearer:
        if (event.overlay)
            piece->resetAnimation(kRowOverlay);
        piece->setScale(pieceScale().x, pieceScale().y);
        action4Chain();
        break;
    case kCodeColumnClearer:
        if (event.overlay)
            piece->resetAnimation(kColumnOverlay);
        action4Chain();
        break;
    case kCodePinata:
        piece->setTexturewithIndex(kColorPinata);
        break;
    case kCodeBomb:
        piece->resetAnimation(kBombOverlay);
        action6Chain();
        break;
    default:
        break;
    }
    // The pulse runs for codes without a case above too, and ends on pieceScale, so the sprite is
    // back at its cell size.
    const platform::Vec2 size = pieceScale();
    piece->runAction(
        platform::sequence(platform::scaleTo(kSpecialGrowSeconds, kSpecialPulseScale * size.x,
                                             kSpecialPulseScale * size.y),
                           platform::scaleTo(kSpecialShrinkSeconds, size.x, size.y)));
}

void GameScene::launchFlyOut(const fishSprite* piece)
{
    // A separate sprite flies, because the piece itself is hidden and may be refilled before the
    // flight ends.
    auto copy = platform::Sprite::create(piece->textureName);
    arrangement_.board.stretch(copy.get());
    copy->setPosition(piece->position());
    platform::Sprite* flyOut = add(std::move(copy), kFlyOutZ, kFlyOutTag);
    // The steps run one after the other, about a second in all. The marker's position is read
    // once, at launch, so the copy does not follow a marker that moves later.
    flyOut->runAction(
        platform::sequence(platform::moveTo(kFlyOutMoveSeconds, nodes_.scoreMarker->position()),
                           platform::scaleTo(kFlyOutShrinkSeconds, kFlyOutEndScale),
                           platform::call([this] { removeTemp(); })));
}

void GameScene::dropPieces(const rules::RefillResult& refill)
{
    // The sprites follow their records down; each is still drawn where it stood until the fall.
    for (const rules::GravitySwap& swap : refill.swaps)
        std::swap(board_.pieces[swap.p], board_.pieces[swap.q]);

    // New pieces wait above the board, stacked in landing order, so one fall brings them all in.
    for (const rules::NewPiece& arrival : refill.newPieces) {
        // Valid only after the swaps above: the index names a cell as it stands after the fall.
        fishSprite* piece = board_.pieces[arrival.index];
        piece->setPosition(cellCenter(arrival.startRow, arrival.col));
        setBallTexture(piece, match_.state().cells[arrival.index]);
        // With neither value the sprite keeps the flip it had from its earlier use.
        if (arrival.flip == rules::Flip::Flip)
            piece->setFlipX(true);
        else if (arrival.flip == rules::Flip::Unflip)
            piece->setFlipX(false);
        piece->setVisible(true);
    }
}

void GameScene::removeTemp()
{
    // With no copy left, scoreBarFrozen stays untouched.
    if (childByTag(kFlyOutTag) == nullptr)
        return;
    removeChildByTag(kFlyOutTag);
    // The score bar is released as soon as one copy is gone, even if others still fly.
    level_.scoreBarFrozen = false;
}
