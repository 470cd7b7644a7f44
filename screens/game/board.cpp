#include "board/deal.h"
#include "platform/core/sprite.h"
#include "screens/game/game_scene.h"
#include "shell/scaling.h"

namespace {

constexpr int kGridZ = 1;
constexpr int kPieceZ = 2;
constexpr int kTimerZ = 0;
// The band of the screen height that the board fills, from its lower edge.
constexpr double kBoardBottomShare = 0.175;
constexpr float kBoardHeightShare = 0.569f;
// A piece frame of 104 x 77 pixels against a cell of the 640 x 1136 design space.
constexpr float kPieceWidthShare = 0.1718f;
constexpr float kPieceHeightShare = 0.06778f;
constexpr int kNetOverlay = 4;
constexpr int kNoOverlay = 0;

} // namespace

platform::Vec2 GameScene::cellCenter(int row, int col) const
{
    const double width = getScreenWidth();
    const double height = getScreenHeight();
    const double cellW = cellWidth * width;
    const double cellH = cellHeight * height;
    return {float(cellW * col + cellW * 0.5),
            float(kBoardBottomShare * height + cellH * row + cellH * 0.5)};
}

platform::Vec2 GameScene::pieceScale() const
{
    return {pieceScaleX * getScaleValX(), pieceScaleY * getScaleValY()};
}

void GameScene::setBallTexture(fishSprite* piece, BALL_INFO cell)
{
    piece->resetAnimation(cell.locked == 1 ? kNetOverlay : kNoOverlay);
    piece->setTexturewithIndex(cell.color);
}

void GameScene::initBoard()
{
    rows = kBoardRows;
    cols = kBoardCols;
    specialBusy = false;
    pinataSelected = false;

    pieces.clear();
    cellBurstEmitters.clear();
    cellFlashEmitters.clear();
    cellBloomEmitters.clear();
    rowBlastEmitters.clear();
    columnBlastEmitters.clear();
    cells = {};

    cellWidth = 1.0f / float(cols);
    cellHeight = kBoardHeightShare / float(rows);
    pieceScaleX = cellWidth / kPieceWidthShare;
    pieceScaleY = cellHeight / kPieceHeightShare;

    auto grid = platform::Sprite::create("GAMEGRID.png");
    grid->setPosition(float(0.5 * getScreenWidth()), float(0.458 * getScreenHeight()));
    grid->setScale(getScaleValX(), getScaleValY());
    add(std::move(grid), kGridZ);

    for (int index = 0; index < rows * cols; ++index) {
        rules::dealCell(cells, index);
        auto piece = fishSprite::create(cells[index].color);
        setBallTexture(piece.get(), cells[index]);
        // The first pieces keep the plain design scale; play rescales them to their cell.
        piece->setScale(getScaleValX(), getScaleValY());
        piece->setPosition(cellCenter(index / cols, index % cols));
        pieces.push_back(add(std::move(piece), kPieceZ));
        createCellEmitters(index / cols, index % cols);
    }
    createLineEmitters();

    selectFrame->setScale(pieceScale().x, pieceScale().y);

    auto timer = platform::Sprite::create("RED.png");
    timer->setVisible(false);
    delayNode = add(std::move(timer), kTimerZ);
}

void GameScene::resetFishLayout()
{
    // The pieces keep their places, sizes and visibility; only fish and overlays change.
    for (int index = 0; index < rows * cols; ++index) {
        rules::dealCell(cells, index);
        setBallTexture(pieces[index], cells[index]);
    }
    reshuffling = false;
}
