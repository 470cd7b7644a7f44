#include "shell/shared_state.h"

#include "platform/core/stage.h"

#include <ctime>
#include <optional>

bool g_sound_state = true;
bool g_music_state = true;
bool g_gamePauseState = false;
bool g_GameMode = false;
int g_cur_level = 0;

namespace {
std::optional<long> fixedSeed;
rules::Rand48 g_random;
} // namespace

rules::Rand48& gameRandom()
{
    return g_random;
}

bool isSoundOn()
{
    return g_sound_state;
}

namespace {
std::function<void()> g_switchListener;
}

void setSwitchListener(std::function<void()> listener)
{
    g_switchListener = std::move(listener);
}

void setSoundState(bool on)
{
    const bool changed = g_sound_state != on;
    g_sound_state = on;
    if (changed && g_switchListener)
        g_switchListener();
}

bool isMusicOn()
{
    return g_music_state;
}

void setMusicState(bool on)
{
    const bool changed = g_music_state != on;
    g_music_state = on;
    if (changed && g_switchListener)
        g_switchListener();
}

bool isGamePause()
{
    return g_gamePauseState;
}

void setGamePauseState(bool paused)
{
    g_gamePauseState = paused;
}

bool isEndlessMode()
{
    return g_GameMode;
}

void setEndlessMode(bool endless)
{
    g_GameMode = endless;
}

int getCurrentLevelNum()
{
    return g_cur_level;
}

void setCurrentLevelNum(int level)
{
    g_cur_level = level;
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

void setFixedSeed(long seed)
{
    fixedSeed = seed;
}

void clearFixedSeed()
{
    fixedSeed.reset();
}

long menuSeed()
{
    if (fixedSeed) {
        return *fixedSeed;
    }
    return static_cast<long>(std::time(nullptr));
}

// The fixed seed is a program option rather than game state, so a scripted run that resets
// between games keeps replaying with the seed it was started with.
void resetSharedState()
{
    g_sound_state = true;
    g_music_state = true;
    g_gamePauseState = false;
    g_GameMode = false;
    g_cur_level = 0;
}
