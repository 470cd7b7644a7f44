#include "app/run/bots_match.h"

#include "board/drag.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/shared_state.h"

namespace shoal {

BotMatch::BotMatch(int level, int screenWidth, int screenHeight)
    : match_({getCurLevelScore, getCurLevelTime, kLevelCount}, false, level, gameRandom(), this),
      width_(screenWidth), height_(screenHeight)
{
    // The game screen's set-up: this game's fish, the first deal, then the level's start.
    resetFishTexture(kFishAryCount);
    match_.initBoard();
    match_.restart();
}

void BotMatch::press(int cell)
{
    secondTouchRefused_ = false;
    const MatchState& s = match_.state();
    if (s.reshuffling || !s.inputEnabled || s.lost)
        return;
    if (!pieceSelected_ && !pinataSelected_) {
        selectedIndex_ = cell;
        if (s.cells[cell].locked == 1)
            return;
        if (s.cells[cell].kind == kKindPinata)
            pinataSelected_ = true;
        else
            pieceSelected_ = true;
        return;
    }
    // A refused second piece keeps the selection, and its release is no drag.
    if (s.cells[cell].color == kColorSkull || s.cells[cell].locked == 1) {
        secondTouchRefused_ = true;
        return;
    }
    if (pinataSelected_) {
        pinataSelected_ = false;
        if (s.cells[cell].kind == kKindPinata)
            return;
        match_.firePinata(selectedIndex_, cell);
    }
    pieceSelected_ = false;
    // After a fired pinata the swap is refused, so a pinata never also swaps.
    if (rules::areNeighbours(selectedIndex_, cell))
        match_.moveAction(selectedIndex_, cell);
}

void BotMatch::release(int cell)
{
    const MatchState& s = match_.state();
    if (s.reshuffling || s.lost)
        return;
    if (secondTouchRefused_) {
        secondTouchRefused_ = false;
        return;
    }
    if (!pieceSelected_ || !s.inputEnabled)
        return;
    // Measured from the centre of the selected cell, where the selecting touch began.
    const double cellWidth = static_cast<double>(rules::kCellWidthShare) * width_;
    const double cellHeight = static_cast<double>(rules::kCellHeightShare) * height_;
    const int fromRow = selectedIndex_ / kBoardCols;
    const int toRow = cell / kBoardCols;
    const double dx = (selectedIndex_ % kBoardCols - cell % kBoardCols) * cellWidth;
    const double dy = (fromRow - toRow) * cellHeight;
    const rules::DragResult drag = rules::classifyDrag(selectedIndex_, dx, dy, width_, height_);
    if (drag.kind == rules::DragKind::Tap)
        return;
    pieceSelected_ = false;
    if (drag.kind == rules::DragKind::Refused || s.cells[drag.target].locked == 1)
        return;
    match_.moveAction(selectedIndex_, drag.target);
}

void BotMatch::frame(double seconds)
{
    match_.advance(seconds);
}

void BotMatch::levelWon(int, int)
{
    won_ = true;
    rating_ = rules::ratingFor(match_.state().timeLeftPercent);
}

void BotMatch::drawFishSet()
{
    resetFishTexture(kFishAryCount);
}

} // namespace shoal
