#pragma once

#include "board/ball_info.h"
#include "platform/core/geometry.h"
#include "platform/core/node.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class GameScene;
class ShoalApp;

namespace platform {
class HeadlessRunner;
}

namespace shoal {

enum class BotKind { Greedy, Random, Monkey };

// A move the greedy and random bots can make: a drag from `from` to its neighbour `to`, or,
// when `pinata` is set, arming the pinata on `from` and tapping `to`, whose colour it clears.
struct BotMove {
    int from = -1;
    int to = -1;
    bool pinata = false;
    int removed = 0; // pieces the first wave would remove
    int points = 0;  // points of that wave
};

// Every move the player could make now that removes something, worked out on copies of the
// board with the board rules (which never draw from the shared generator).
std::vector<BotMove> candidateMoves(const Cells& cells);

// A touch a bot has planned, `frame` frames from when it was planned.
struct PlannedTouch {
    long frame = 0;
    platform::TouchPhase phase = platform::TouchPhase::Began;
    platform::Vec2 at;
    int cell = -1; // the board cell whose centre `at` is, or -1
};

// What the greedy and random bots look at before they move.
struct BotView {
    const Cells& cells;
    // Input on, no pinata firing, no reshuffle, no panel up.
    bool ready = false;
    bool pieceSelected = false;
    bool pinataSelected = false;
    int selectedIndex = 0;
};

class BotMatch;

// A player made of code: called before every frame, touches the game only through the runner.
class Bot {
public:
    // `thinkFrames`: how long the greedy and random bots look at a settled board before they
    // move, as a player would.
    Bot(BotKind kind, std::uint64_t seed, long thinkFrames = 0)
        : kind_(kind), random_(seed), thinkFrames_(thinkFrames)
    {
    }
    // Through the game screen: the touches go to the stage.
    void beforeFrame(platform::HeadlessRunner& runner, ShoalApp& app);
    // On the match alone (greedy and random only): the touches go to the cells.
    void beforeFrame(BotMatch& game);

private:
    // `centre` gives the screen point of a cell's centre.
    template <class Centre> void planGameMove(const BotView& view, Centre centre);
    void planMonkey(platform::HeadlessRunner& runner, ShoalApp& app);
    void tapAt(platform::Vec2 p, long after = 0, int cell = -1);
    void dragAt(platform::Vec2 from, platform::Vec2 to, long after = 0, int fromCell = -1,
                int toCell = -1);
    int below(int n); // uniform in [0, n)
    float unit();     // uniform in [0, 1)

    BotKind kind_;
    std::mt19937_64 random_;
    long frame_ = 0;
    std::vector<PlannedTouch> planned_;
    long foregroundAt_ = -1; // the monkey is in the background until this frame
    long thinkFrames_ = 0;
    long idleFrames_ = 0; // frames the board has been ready for a move
};

} // namespace shoal
