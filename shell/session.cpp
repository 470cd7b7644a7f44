/*
 * Each thread gets its own session on its first call to session(), and both the scaling setters
 * and the reset below work on that one object.
 */
#include "shell/session.h"

#include "host/host.h"
#include "shell/scaling.h"

#include <utility>

Session& session()
{
    thread_local Session running;
    return running;
}

LevelRecords& g_level_info()
{
    return session().levelInfo;
}

void resetSession()
{
    Session& running = session();
    Session fresh;
    fresh.fixedSeed = running.fixedSeed;
    fresh.switchListener = std::move(running.switchListener);
    // Assigned in place, so references to the session stay valid across a reset.
    running = std::move(fresh);
    host::clearCallLog();
}

void recordScreen(int width, int height)
{
    setScreenWidth(width);
    setScreenHeight(height);
    setScaleValX(width);
    setScaleValY(height);
}

void prepareDirectGame(int width, int height)
{
    recordScreen(width, height);
    initLevel_Info();
}
