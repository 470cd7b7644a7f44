#pragma once

#include "app/run/bots.h"
#include "app/run/options.h"

#include <optional>
#include <string>
#include <vector>

class ShoalApp;

namespace shoal {

// One game of one level, as a bot played it.
struct GameOutcome {
    int level = 0;
    int game = 0;
    long gameSeed = 0;
    bool won = false;
    int rating = 0;
    double seconds = 0; // game seconds until the win, the loss or the end of the game
    long finalScore = 0;
    double simulated = 0; // game seconds simulated in all
    // The first broken invariant, with the frame after which it was seen.
    bool failed = false;
    long failFrame = 0;
    std::string failure;
};

// The seed of game `game` of level `level`; every run of the same options plays the same games,
// whatever the number of jobs.
long gameSeedFor(const SimOptions& options, int level, int game);

// Plays one game: the greedy and random bots on the match alone (through the game screen with
// --screen), the monkey through the real game screen on the headless backend.
GameOutcome playGame(const SimOptions& options, int level, int game, ShoalApp& app);

struct LevelSummary {
    int level = 0;
    int games = 0;
    int wins = 0;
    double ratingSum = 0; // over wins
    double secondsSum = 0;
    double scoreSum = 0;
};

std::vector<LevelSummary> summarise(const std::vector<GameOutcome>& outcomes);
std::string formatTable(const std::vector<LevelSummary>& levels);

} // namespace shoal
