#pragma once

#include "board/ball_info.h"
#include "board/gravity.h"
#include "board/wave.h"

#include <vector>

// A whole wave without a screen: search, removal, gravity and refill in the order the game runs
// them. For simulations, tools and benchmarks; the screen calls the steps one by one instead.
namespace rules {

struct WaveOutcome {
    std::vector<int> freed; // cells whose net the search took off
    WaveResult removal;
    RefillResult refill;
};

WaveOutcome runWave(Cells& cells, CellInts& removeMarks, int selectedIndex, int targetIndex,
                    int anyLine, int curLevel, bool endless, Rand48& random);

} // namespace rules
