/*
 * Reads and writes the calling thread's session for the switches, flags, level number, generator
 * and seed, and passes sound requests on to the stage's audio. Both switch setters share one
 * helper that stores the value and then tells the listener. Only playEffect looks at a switch; the
 * music functions act whatever the switches say, so a caller that wants the music switch obeyed
 * must ask isMusicOn itself.
 */
#include "shell/shared_state.h"

#include "platform/core/stage.h"
#include "shell/session.h"

#include <ctime>

bool isSoundOn()
{
    return session().soundOn;
}

void setSwitchListener(std::function<void()> listener)
{
    session().switchListener = std::move(listener);
}

namespace {
void setSwitch(bool Session::*which, bool on)
{
    Session& s = session();
    const bool changed = s.*which != on;
    s.*which = on;
    // The value is stored first, so a listener that reads the switches sees the new state. Setting
    // a switch to what it already holds tells nobody.
    if (changed && s.switchListener)
        s.switchListener();
}
} // namespace

void setSoundState(bool on)
{
    setSwitch(&Session::soundOn, on);
}

bool isMusicOn()
{
    return session().musicOn;
}

void setMusicState(bool on)
{
    setSwitch(&Session::musicOn, on);
}

bool isGamePause()
{
    return session().paused;
}

void setGamePauseState(bool paused)
{
    session().paused = paused;
}

bool isEndlessMode()
{
    return session().endless;
}

void setEndlessMode(bool endless)
{
    session().endless = endless;
}

int getCurrentLevelNum()
{
    return session().currentLevel;
}

void setCurrentLevelNum(int level)
{
    session().currentLevel = level;
}

void playEffect(const std::string& file)
{
    if (isSoundOn()) {
        platform::Stage::get().audio().playEffect(file);
    }
}

void playEffectAlways(const std::string& file)
{
    platform::Stage::get().audio().playEffect(file);
}

void stopBackgroundMusic()
{
    platform::Stage::get().audio().stopMusic();
}

void playMenuMusic()
{
    platform::Stage::get().audio().playMusic("mainmenu.mp3", true);
}

rules::Rand48& gameRandom()
{
    return session().random;
}

void setFixedSeed(long seed)
{
    session().fixedSeed = seed;
}

void clearFixedSeed()
{
    session().fixedSeed.reset();
}

long menuSeed()
{
    if (const std::optional<long>& fixed = session().fixedSeed) {
        return *fixed;
    }
    return static_cast<long>(std::time(nullptr));
}
