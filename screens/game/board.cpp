#include "platform/core/sprite.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

namespace {

using namespace zorder::game;
// The band of the screen height that the board fills, from its lower edge.
constexpr double kBoardBottomShare = 0.175;
constexpr float kBoardHeightShare = 0.569f;
// A piece frame of 104 x 77 pixels against a cell of the 640 x 1136 design space.
constexpr float kPieceWidthShare = 0.1718f;
constexpr float kPieceHeightShare = 0.06778f;
constexpr int kNetOverlay = 4;
constexpr int kNoOverlay = 0;

} // namespace

// The cells are laid out on the board's own screen (the whole screen when tall), whose corner
// lies at (boardX, boardY): 0 on a tall screen, where adding it changes no rounding.
platform::Vec2 GameScene::cellCenter(int row, int col) const
{
    const double width = arrangement_.boardW;
    const double height = arrangement_.boardH;
    const double cellW = board_.cellWidth * width;
    const double cellH = board_.cellHeight * height;
    return {float(arrangement_.boardX + (cellW * col + cellW * 0.5)),
            float(arrangement_.boardY + (kBoardBottomShare * height + cellH * row + cellH * 0.5))};
}

platform::Rect GameScene::boardBox() const
{
    const platform::Vec2 first = cellCenter(0, 0);
    const platform::Vec2 last = cellCenter(board_.rows - 1, board_.cols - 1);
    const float cellW = board_.cellWidth * float(arrangement_.boardW);
    const float cellH = board_.cellHeight * float(arrangement_.boardH);
    return {first.x - cellW / 2, first.y - cellH / 2, last.x - first.x + cellW,
            last.y - first.y + cellH};
}

platform::Vec2 GameScene::padPieceScale() const
{
    return {board_.pieceScaleX * arrangement_.pads.scaleX(),
            board_.pieceScaleY * arrangement_.pads.scaleY()};
}

platform::Vec2 GameScene::pieceScale() const
{
    return {board_.pieceScaleX * arrangement_.board.scaleX(),
            board_.pieceScaleY * arrangement_.board.scaleY()};
}

// Setting the fish also stops any move or scale running on the piece; the overlay keeps its own
// pulse.
void GameScene::setBallTexture(fishSprite* piece, BALL_INFO cell)
{
    piece->resetAnimation(cell.locked == 1 ? kNetOverlay : kNoOverlay);
    piece->setTexturewithIndex(cell.color);
}

void GameScene::initBoard()
{
    board_.rows = kBoardRows;
    board_.cols = kBoardCols;
    gesture_.pinataSelected = false;

    board_.pieces.clear();
    nodes_.cellBurstEmitters.clear();
    nodes_.cellFlashEmitters.clear();
    nodes_.cellBloomEmitters.clear();
    nodes_.rowBlastEmitters.clear();
    nodes_.columnBlastEmitters.clear();
    match_.initBoard();

    board_.cellWidth = 1.0f / float(board_.cols);
    board_.cellHeight = kBoardHeightShare / float(board_.rows);
    board_.pieceScaleX = board_.cellWidth / kPieceWidthShare;
    board_.pieceScaleY = board_.cellHeight / kPieceHeightShare;

    auto grid = platform::Sprite::create("GAMEGRID.png");
    grid->setPosition(arrangement_.board.share(0.5, 0.458));
    arrangement_.board.stretch(grid.get());
    add(std::move(grid), kGridZ);

    for (int index = 0; index < board_.rows * board_.cols; ++index) {
        const BALL_INFO& cell = match_.state().cells[index];
        auto piece = fishSprite::create(cell.color);
        setBallTexture(piece.get(), cell);
        // The first pieces keep the plain design scale; play rescales them to their cell.
        arrangement_.board.stretch(piece.get());
        piece->setPosition(cellCenter(index / board_.cols, index % board_.cols));
        board_.pieces.push_back(add(std::move(piece), kPieceZ));
        createCellEmitters(index / board_.cols, index % board_.cols);
    }
    createLineEmitters();

    nodes_.selectFrame->setScale(pieceScale().x, pieceScale().y);

    auto timer = platform::Sprite::create("RED.png");
    timer->setVisible(false);
    nodes_.delayNode = add(std::move(timer), kTimerZ);
}

void GameScene::resetFishLayout()
{
    // The pieces keep their places, sizes and visibility; only fish and overlays change.
    match_.resetFishLayout();
}
