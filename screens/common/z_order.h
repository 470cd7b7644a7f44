#pragma once

// Where each screen's nodes lie in its drawing order: children of a layer draw in rising
// z-order, and of equal ones the later added on top. Gathered here so that what lies over what
// can be read in one place; the values are the game's own and other code relies on them (every
// button and the crab above the masks, the praise above everything).
namespace zorder {

// The options drawer and the help pages, on both screens that carry them.
namespace overlay {
inline constexpr int kHelpPagesZ = 21;
inline constexpr int kDrawerZ = 23;
} // namespace overlay

namespace game {
inline constexpr int kBackgroundZ = 0;
inline constexpr int kTimerZ = 0; // the board's invisible node that carries the chain's delays
inline constexpr int kSeaDecorZ = 1;
inline constexpr int kGridZ = 1;
inline constexpr int kPieceZ = 2;
inline constexpr int kEmitterZ = 3;
inline constexpr int kBoardMaskZ = 5;
inline constexpr int kTopBarZ = 5;
inline constexpr int kPadZ = 6;
inline constexpr int kLabelZ = 7;  // the score's figures, over the score board
inline constexpr int kNumberZ = 7; // the numbers beside the bars and on the game-over panel
inline constexpr int kMarkerZ = 8;
inline constexpr int kLevelZ = 8;
inline constexpr int kSelectFrameZ = 9;
inline constexpr int kHintFrameZ = 9; // the hint's frames, with the selection frame
inline constexpr int kFlyOutZ = 10;
inline constexpr int kKeyCursorZ = 10; // above the selection marker, below the pads' panels
inline constexpr int kMaskZ = 20;      // pause, game over and the help's mask
inline constexpr int kHelpPagesZ = overlay::kHelpPagesZ;
inline constexpr int kDrawerZ = overlay::kDrawerZ;
inline constexpr int kMenuZ = 50; // serviceMenu, then buttonMenu
inline constexpr int kCrabZ = 51;
// The leaderboard lies over every menu and the crab.
inline constexpr int kLeaderboardPanelZ = 55;
inline constexpr int kLeaderboardTextZ = 56;
inline constexpr int kLeaderboardMenuZ = 57;
inline constexpr int kNoticeZ = 60; // over the pause and game-over menus
inline constexpr int kPopUpZ = 80;  // the praise pictures and the no-moves notice
inline constexpr int kBannerZ = 80;
} // namespace game

namespace mainMenu {
inline constexpr int kBackgroundZ = 0;
inline constexpr int kTitleZ = 1;
inline constexpr int kPlayMenuZ = 1; // added after the title, so above it
inline constexpr int kModeMaskZ = 2;
inline constexpr int kModeMenuZ = 10;
inline constexpr int kHelpMaskZ = 21; // added before the pages, so under them
inline constexpr int kHelpPagesZ = overlay::kHelpPagesZ;
inline constexpr int kCrabZ = 22;
inline constexpr int kHelpMenuZ = 22;
inline constexpr int kDrawerZ = overlay::kDrawerZ;
} // namespace mainMenu

namespace levelSelect {
inline constexpr int kBackgroundZ = 0;
inline constexpr int kPageDotsZ = 1;
inline constexpr int kTileZ = 1;
inline constexpr int kPageDotZ = 2; // over the dot of the page shown
inline constexpr int kLockZ = 2;
inline constexpr int kTileCursorZ = 3;
inline constexpr int kMenuZ = 50;
// Inside a tile: the centre skull over the side ones, the number over all three.
inline constexpr int kSideSkullZ = 2;
inline constexpr int kCentreSkullZ = 3;
inline constexpr int kNumberZ = 4;
} // namespace levelSelect

namespace splash {
inline constexpr int kMarkZ = 5;
} // namespace splash

} // namespace zorder
