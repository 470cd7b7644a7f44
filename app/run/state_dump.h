#pragma once

#include "app/run/dump_json.h"

#include <string>

class GameScene;
namespace platform {
class Node;
}

namespace shoal {

// The running screen: every screen is the only child of its scene. Null when none runs.
platform::Node* runningLayer();
// The running screen when it is the game screen, else null.
GameScene* runningGame();

// Which screen runs now: "Splash", "MainMenu", "LevelSelect", "GameScene", "none" when no scene
// runs, or "unknown".
std::string runningScreenName();

// The state of the whole game as the dump documents it (docs/state-dump.md).
Json stateDump();
// Writes stateDump() to `path`; false (and nothing written) when the file cannot be opened.
bool writeStateDump(const std::string& path);
// Writes stateDump() to `relative` below `folder`, following no link below the folder (see
// platform::writeKeptFileBelow); false with `why`.
bool writeStateDumpBelow(const std::string& folder, const std::string& relative, std::string& why);

} // namespace shoal
