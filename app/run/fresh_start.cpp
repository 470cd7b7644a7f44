#include "app/run/fresh_start.h"

#include "host/host.h"
#include "platform/core/stage.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <iterator>

namespace shoal {

void resetGameGlobals()
{
    resetSharedState();
    resetFishCatalogue();
    host::clearCallLog();
    setScreenWidth(0);
    setScreenHeight(0);
    setScaleValX(0);
    setScaleValY(0);
    std::fill(std::begin(g_levelTotalScore), std::end(g_levelTotalScore), 0);
    std::fill(std::begin(g_levelTime), std::end(g_levelTime), 0.0f);
    std::fill(std::begin(g_level_info), std::end(g_level_info), LEVEL_INFO{});
    // A process that never seeded the generator starts from an all-zero state (not the state
    // srand48(0) gives), which a stream never seeded holds.
    gameRandom() = rules::Rand48{};
}

void prepareDirectGame(int width, int height)
{
    setScreenWidth(width);
    setScreenHeight(height);
    setScaleValX(width);
    setScaleValY(height);
    initLevelTime();
    initLevelScores();
    initLevel_Info();
}

LogsKept::LogsKept(bool hostCalls, bool sounds)
    : hostCalls_(host::keepsCallLog()), sounds_(platform::Stage::get().audio().keepsLog())
{
    host::keepCallLog(hostCalls);
    platform::Stage::get().audio().keepLog(sounds);
}

LogsKept::~LogsKept()
{
    host::keepCallLog(hostCalls_);
    platform::Stage::get().audio().keepLog(sounds_);
}

} // namespace shoal
