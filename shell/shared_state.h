#pragma once

#include "board/random.h"

#include <functional>
#include <string>

// The switches and flags of the running session (shell/session.h). Nothing here is saved by the
// game itself.
bool isSoundOn();
void setSoundState(bool on);
bool isMusicOn();
void setMusicState(bool on);
// Told after either switch changed (a desktop program keeps them); none by default.
void setSwitchListener(std::function<void()> listener);
bool isGamePause();
void setGamePauseState(bool paused);
bool isEndlessMode();
void setEndlessMode(bool endless);
int getCurrentLevelNum();
void setCurrentLevelNum(int level);

// A short effect, played once through the effect channel, only while the sound switch is on.
void playEffect(const std::string& file);
// The sound switch's exception (the click of the options switches): plays regardless.
void playEffectAlways(const std::string& file);
// The background music: stop (keeping it loaded), and play "mainmenu.mp3" looping.
void stopBackgroundMusic();
void playMenuMusic();

// The shared generator every board draw and fish set comes from: the running game's stream.
rules::Rand48& gameRandom();

// The seed the main menu gives the shared generator: the fixed one when the program was told one
// (--seed), else the calendar time in whole seconds.
void setFixedSeed(long seed);
void clearFixedSeed();
long menuSeed();
