#pragma once

#include "screens/layout.h"

// Where the game screen's groups of nodes lie, one table per arrangement.
//
// On a tall screen every group is the whole screen stretched, as the screen was first laid out.
// On a wide one the board stands in the middle at nearly the full height, the pads (score,
// target, time, level) on the left, the buttons and the crab at the bottom right, the panels
// and pop-ups over the board, and the sea floor runs along the whole bottom.
struct GameLayout {
    layout::DesignFrame background; // the backdrop picture
    layout::DesignFrame sea;        // the sea floor at the bottom
    layout::DesignFrame board;      // grid, pieces, particles, the frame over the board
    layout::DesignFrame pads;       // the bars, the score board, the level display
    layout::DesignFrame corner;     // pause, leaderboard and rate buttons, the crab's drawer
    layout::DesignFrame panels;     // masks, the pause menu's buttons, pop-ups, help, notices
    // The board's own screen in whole points: the cells are laid out on it as on a tall screen
    // of that size, whose lower-left corner lies at (boardX, boardY).
    int boardX = 0, boardY = 0, boardW = 0, boardH = 0;
    // Copies of the sea floor to its right, across a wide screen.
    int seaCopies = 0;
};

// The table for the recorded screen.
GameLayout gameLayout();
