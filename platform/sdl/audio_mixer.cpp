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

// The sound library and the dozens of decoders it links are read from disk only when a sound
// device is opened: a muted game, and the splash of any game, never map them. Each call goes
// through a pointer looked up once.
struct MixerLibrary {
    void* handle = nullptr;
    bool tried = false;
    bool initialised = false;
    int (*init)(int) = nullptr;
    void (*quit)() = nullptr;
    int (*openAudio)(int, Uint16, int, int) = nullptr;
    void (*closeAudio)() = nullptr;
    int (*allocateChannels)(int) = nullptr;
    Mix_Chunk* (*loadWavRw)(SDL_RWops*, int) = nullptr;
    void (*freeChunk)(Mix_Chunk*) = nullptr;
    Mix_Music* (*loadMus)(const char*) = nullptr;
    void (*freeMusic)(Mix_Music*) = nullptr;
    int (*playChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    int (*playMusic)(Mix_Music*, int) = nullptr;
    int (*haltChannel)(int) = nullptr;
    int (*haltMusic)() = nullptr;
};

MixerLibrary g_mixer;

template <class F> bool resolveSymbol(void* handle, const char* name, F& out)
{
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

// The library with every entry point we use, or null (with the reason in SDL's error).
MixerLibrary* mixerLibrary()
{
    MixerLibrary& m = g_mixer;
    if (m.tried)
        return m.handle ? &m : nullptr;
    m.tried = true;
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        handle = dlopen("libSDL2_mixer.so", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SDL_SetError("cannot load the sound library: %s", dlerror());
        return nullptr;
    }
    const bool all = resolveSymbol(handle, "Mix_Init", m.init) &&
                     resolveSymbol(handle, "Mix_Quit", m.quit) &&
                     resolveSymbol(handle, "Mix_OpenAudio", m.openAudio) &&
                     resolveSymbol(handle, "Mix_CloseAudio", m.closeAudio) &&
                     resolveSymbol(handle, "Mix_AllocateChannels", m.allocateChannels) &&
                     resolveSymbol(handle, "Mix_LoadWAV_RW", m.loadWavRw) &&
                     resolveSymbol(handle, "Mix_FreeChunk", m.freeChunk) &&
                     resolveSymbol(handle, "Mix_LoadMUS", m.loadMus) &&
                     resolveSymbol(handle, "Mix_FreeMusic", m.freeMusic) &&
                     resolveSymbol(handle, "Mix_PlayChannelTimed", m.playChannelTimed) &&
                     resolveSymbol(handle, "Mix_PlayMusic", m.playMusic) &&
                     resolveSymbol(handle, "Mix_HaltChannel", m.haltChannel) &&
                     resolveSymbol(handle, "Mix_HaltMusic", m.haltMusic);
    if (!all) {
        SDL_SetError("the sound library lacks %s", dlerror());
        dlclose(handle);
        return nullptr;
    }
    m.handle = handle;
    return &m;
}

} // namespace

void shutDownMixer()
{
    MixerLibrary& m = g_mixer;
    if (!m.handle || !m.initialised)
        return;
    m.closeAudio();
    m.quit();
    m.initialised = false;
}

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
    MixerLibrary* mix = mixerLibrary();
    if (!mix) {
        logWarning(std::string("no sound, playing silent: ") + SDL_GetError());
        return std::make_unique<SilentAudioDevice>();
    }
    if (!mix->initialised) {
        mix->init(MIX_INIT_MP3);
        mix->initialised = true;
    }
    if (mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logWarning(std::string("no sound device, playing silent: ") + SDL_GetError());
        return std::make_unique<SilentAudioDevice>();
    }
    mix->allocateChannels(16);
    return std::unique_ptr<AudioDevice>(new MixerAudioDevice);
}

MixerAudioDevice::~MixerAudioDevice()
{
    // Only an opened device exists, so the library is loaded.
    MixerLibrary& mix = g_mixer;
    mix.haltChannel(-1);
    mix.haltMusic();
    for (auto& [name, chunk] : effects_)
        if (chunk)
            mix.freeChunk(chunk);
    for (auto& [name, music] : music_)
        if (music)
            mix.freeMusic(music);
    mix.closeAudio();
}

void MixerAudioDevice::playEffect(const std::string& path)
{
    auto it = effects_.find(path);
    if (it == effects_.end()) {
        Mix_Chunk* chunk = g_mixer.loadWavRw(SDL_RWFromFile(resolve(path).c_str(), "rb"), 1);
        if (!chunk)
            warnOnce("sound:" + path, "missing sound " + path + ": " + SDL_GetError());
        it = effects_.emplace(path, chunk).first;
    }
    if (it->second)
        g_mixer.playChannelTimed(-1, it->second, 0, -1);
}

void MixerAudioDevice::playMusic(const std::string& path, bool loop)
{
    auto it = music_.find(path);
    if (it == music_.end()) {
        Mix_Music* music = g_mixer.loadMus(resolve(path).c_str());
        if (!music)
            warnOnce("music:" + path, "missing music " + path + ": " + SDL_GetError());
        it = music_.emplace(path, music).first;
    }
    if (it->second)
        g_mixer.playMusic(it->second, loop ? -1 : 0);
}

void MixerAudioDevice::stopMusic()
{
    g_mixer.haltMusic();
}

} // namespace platform::sdl
