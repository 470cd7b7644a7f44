#include "shell/app.h"

#include "platform/core/log.h"
#include "shell/shared_state.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 24.0;
}

// The game itself keeps no switches: it starts with both on, and a program that keeps them
// (the desktop window) sets them afterwards.
ShoalApp::ShoalApp()
{
    platform::logDebug("native game loaded");
    setSoundState(true);
    setMusicState(true);
}

void ShoalApp::launched()
{
    platform::Stage::get().setFrameInterval(kFrameSeconds);
    platform::Stage::get().runScene(makeFirstScene());
}

// Only the frame loop stops: the music plays on and nothing is saved, and a level's timer
// does not advance while no frames run.
void ShoalApp::toBackground()
{
    platform::Stage::get().loop().stop();
}

void ShoalApp::toForeground()
{
    platform::Stage::get().loop().start();
}

void ShoalApp::focusLost()
{
    platform::Stage& stage = platform::Stage::get();
    stage.dispatchFocus(false);
    musicToResume_ = stage.audio().musicPlaying();
    if (!musicToResume_.empty())
        stopBackgroundMusic();
    toBackground();
}

void ShoalApp::focusGained()
{
    platform::Stage& stage = platform::Stage::get();
    toForeground();
    // The switch may have been turned off meanwhile (it cannot from outside, but a replay may).
    if (!musicToResume_.empty() && isMusicOn())
        stage.audio().playMusic(musicToResume_, true);
    musicToResume_.clear();
    stage.dispatchFocus(true);
}
