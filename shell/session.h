#pragma once

#include "board/random.h"
#include "shell/fish_catalogue.h"
#include "shell/progress.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

// Everything that outlives a screen: the switches and flags, the screen as the splash recorded
// it, the progress records, the fish order and this game's set, and the generator's stream.
// Screens reach it through the free functions and accessors of shared_state.h, scaling.h,
// progress.h and fish_catalogue.h, which read the running session.
//
// Each thread runs a session of its own, so several games can be played side by side in one
// process without seeing each other's state.
struct Session {
    bool soundOn = true;
    bool musicOn = true;
    bool paused = false;
    bool endless = false;
    int currentLevel = 0;

    // 0 until the splash records the screen.
    int screenWidth = 0;
    int screenHeight = 0;
    float scaleX = 0;
    float scaleY = 0;

    // All zero until the main menu loads or starts the progress.
    LevelRecords levelInfo{};

    // The catalogue in the order the draws left it, and the set of the game in play.
    FishOrder fishOrder = fishCatalogue();
    FishSet fishSet{};

    // Never seeded: the state a new process starts from.
    rules::Rand48 random;

    // The program's wiring rather than game state: a reset keeps both.
    std::optional<long> fixedSeed;
    std::function<void()> switchListener;
};

// The running session of this thread.
Session& session();

// Makes a fresh session, as a newly started program has it, and empties the host's call log;
// the fixed seed and the switch listener stay. Tests, benchmarks and scripted runs start each
// game with it, so that games played one after another each replay as a run of their own.
void resetSession();

// The screen size and scale factors, recorded as the splash records them.
void recordScreen(int width, int height);
// What the splash and the main menu would have prepared for a game screen started directly:
// the screen recorded and fresh progress with level 1 open.
void prepareDirectGame(int width, int height);
