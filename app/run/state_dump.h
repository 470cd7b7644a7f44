#pragma once

#include "app/run/json.h"

#include <string>

namespace shoal {

// Which screen runs now: "Splash", "MainMenu", "LevelSelect", "GameScene", "none" when no scene
// runs, or "unknown".
std::string runningScreenName();

// The state of the whole game as the dump documents it (docs/state-dump.md).
Json stateDump();
// Writes stateDump() to `path`; false (and nothing written) when the file cannot be opened.
bool writeStateDump(const std::string& path);

} // namespace shoal
