#include "platform/sdl/audio_mixer.h"

#include "platform/core/log.h"
#include "platform/core/texture_cache.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

namespace platform::sdl {

namespace {

// The game names sounds by file name; a full path is used as it is.
std::string resolve(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return assetPath(path);
}

extern "C" void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietAlsaMessages()
{
    // The sound library SDL opens underneath prints its own lines for every device it cannot
    // find; with no sound card that is a screenful. Our one warning line says it all.
    static bool done = false;
    if (done)
        return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaMessage);
}

std::unique_ptr<AudioDevice> MixerAudioDevice::open(bool mute)
{
    if (mute)
        return std::make_unique<SilentAudioDevice>();
    quietAlsaMessages();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(std::string("no sound device, playing silent: ") + SDL_GetError());
        return std::make_unique<SilentAudioDevice>();
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logWarning(std::string("no sound device, playing silent: ") + Mix_GetError());
        return std::make_unique<SilentAudioDevice>();
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<AudioDevice>(new MixerAudioDevice);
}

MixerAudioDevice::~MixerAudioDevice()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : effects_)
        if (chunk)
            Mix_FreeChunk(chunk);
    for (auto& [name, music] : music_)
        if (music)
            Mix_FreeMusic(music);
    Mix_CloseAudio();
}

void MixerAudioDevice::playEffect(const std::string& path)
{
    auto it = effects_.find(path);
    if (it == effects_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(resolve(path).c_str());
        if (!chunk)
            warnOnce("sound:" + path, "missing sound " + path + ": " + Mix_GetError());
        it = effects_.emplace(path, chunk).first;
    }
    if (it->second)
        Mix_PlayChannel(-1, it->second, 0);
}

void MixerAudioDevice::playMusic(const std::string& path, bool loop)
{
    auto it = music_.find(path);
    if (it == music_.end()) {
        Mix_Music* music = Mix_LoadMUS(resolve(path).c_str());
        if (!music)
            warnOnce("music:" + path, "missing music " + path + ": " + Mix_GetError());
        it = music_.emplace(path, music).first;
    }
    if (it->second)
        Mix_PlayMusic(it->second, loop ? -1 : 0);
}

void MixerAudioDevice::stopMusic()
{
    Mix_HaltMusic();
}

} // namespace platform::sdl
