#include "platform/sdl/libraries.h"

#include "platform/core/log.h"
#include "platform/sdl/audio_mixer.h"

#include <SDL.h>

namespace platform::sdl {

Libraries::Libraries(Options options)
{
    // Mouse clicks are our touches; SDL's own translations in either direction would deliver
    // every press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The game never asks the desktop to stay awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return;
    }
    if (options.video) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("no video: ") + SDL_GetError();
            return;
        }
        video_ = true;
    }
    if (options.audio) {
        // A missing sound card is not an error: the game runs silent.
        quietAlsaMessages();
        // The one warning line comes when the device is opened.
        audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    // No controller support is no error: the keyboard and the mouse still play.
    if (options.gamepads)
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The sound library is loaded and started with the first sound device.
    ok_ = true;
}

Libraries::~Libraries()
{
    shutDownMixer();
    SDL_Quit();
}

} // namespace platform::sdl
