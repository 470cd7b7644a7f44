#include "screens/game/game_layout.h"

#include "shell/scaling.h"

#include <algorithm>
#include <cmath>

namespace {

// A board frame of 40·n x 71·n points keeps the design space's shape in whole points, so that
// a touch maps to a cell with the same integer arithmetic as on a tall screen.
constexpr int kFrameStepW = 40;
constexpr int kFrameStepH = 71;
// Of the screen's height, the board's share and what is left above and below it.
constexpr double kBoardHeightShare = 0.569; // of its frame
constexpr double kBoardBottomShare = 0.175; // of its frame
constexpr double kBoardOfScreen = 0.92;
// Each side of the board keeps at least this share of the height across for its panel.
constexpr double kMinPanelShare = 0.3;
// The pads take the design space's rows 840 to 1100 and the buttons its rows 0 to 175.
constexpr double kPadsTop = 1100;
constexpr double kEdgeShare = 0.03;

} // namespace

GameLayout gameLayout()
{
    GameLayout t;
    const int w = getScreenWidth();
    const int h = getScreenHeight();
    t.boardW = w;
    t.boardH = h;
    if (!layout::wide())
        return t;

    // The largest whole frame whose board takes at most kBoardOfScreen of the height and leaves
    // both panels their room.
    const double byHeight = kBoardOfScreen * h / (kBoardHeightShare * kFrameStepH);
    const double byWidth = (w - 2 * kMinPanelShare * h) / kFrameStepW;
    const int n = std::max(1, static_cast<int>(std::floor(std::min(byHeight, byWidth))));
    t.boardW = kFrameStepW * n;
    t.boardH = kFrameStepH * n;
    const double boardHeight = kBoardHeightShare * t.boardH;
    t.boardX = (w - t.boardW) / 2;
    t.boardY = static_cast<int>(std::lround((h - boardHeight) / 2 - kBoardBottomShare * t.boardH));
    t.board = layout::DesignFrame::uniform(t.boardX, t.boardY, t.boardW / 640.0);

    t.background = layout::cover();
    t.panels = layout::column();
    const double seaUnit = static_cast<double>(h) / 1136.0;
    t.sea = layout::DesignFrame::uniform(0, 0, seaUnit);
    t.seaCopies = static_cast<int>(std::ceil(w / (640 * seaUnit))) - 1;

    const double panel = t.boardX;
    const double edge = kEdgeShare * h;
    const double padsUnit = (panel - edge) / 640.0;
    t.pads = layout::DesignFrame::uniform(edge / 2, h - edge - kPadsTop * padsUnit, padsUnit);
    const double cornerUnit = (panel - edge) / 640.0;
    t.corner = layout::DesignFrame::uniform(w - 640 * cornerUnit, edge / 2, cornerUnit);
    return t;
}
