#pragma once

// What `shoal headless` and `shoal sim` were asked to do. The command line fills these
// (app/command_line.h); tests and tools may fill them directly.

#include "app/run/bots.h"
#include "app/run/parse.h"

#include <optional>
#include <string>

namespace shoal {

struct HeadlessOptions {
    std::optional<ScreenSize> size; // else the recording's, else 640x1136
    std::optional<long> seed;       // else the recording's, else the clock
    std::string dataDir;
    std::string scriptPath;
    std::optional<double> until;
    std::string dumpPath;
    std::string dumpDir; // where a script's dump lines write; empty: the current folder
    std::string assetsDir;
};

struct SimOptions {
    int firstLevel = 1;
    int lastLevel = 1;
    int games = 1;
    BotKind bot = BotKind::Greedy;
    int jobs = 1;
    long seed = 1;
    std::optional<long> gameSeed;  // game g of every level uses gameSeed + g
    std::optional<double> seconds; // the length of a game (monkey) or its cap (greedy, random)
    double think = 0;              // seconds the greedy and random bots wait before each move
    // Greedy and random play on the match alone unless this is set.
    bool throughScreen = false;
    ScreenSize size{640, 1136};
    std::string assetsDir;
};

} // namespace shoal
