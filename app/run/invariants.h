#pragma once

#include <map>
#include <string>

class GameScene;

namespace platform {
class Node;
class Stage;
} // namespace platform

namespace shoal {

// The board's promises, checked after a frame: every cell holds a piece of a valid colour and
// kind; with no chain running every piece stands still on its own cell; no fly-out outlives
// its one second. Only the game screen is checked; other screens pass.
class BoardWatch {
public:
    // "" while everything holds, else what broke.
    std::string check(platform::Stage& stage);

private:
    std::string checkGame(GameScene& game, double now);

    const platform::Node* layer_ = nullptr;
    // When each fly-out was first seen. A node freed and another made at its address cannot
    // fool this: a removed node is gone by the next check, which forgets it.
    std::map<const platform::Node*, double> flyOutSince_;
    std::map<int, std::pair<float, float>> lastPosition_;
};

} // namespace shoal
