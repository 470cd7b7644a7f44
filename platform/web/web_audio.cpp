/*
 * Hands the game's sound requests to the page's JavaScript, which does the playing. Opening
 * decides once between this device and a silent one behind the same interface, so callers need no
 * checks.
 */
#include "platform/web/web_audio.h"

#include "platform/core/log.h"
#include "platform/core/texture_cache.h"

#include <emscripten.h>

namespace platform::web {

namespace {

// The page side lives in page_support.js (shoalAudio).
EM_JS(int, shoal_audio_open, (const char* folder),
      { return Module.shoalAudio.open(UTF8ToString(folder)) ? 1 : 0; });
EM_JS(void, shoal_audio_effect, (const char* path),
      { Module.shoalAudio.effect(UTF8ToString(path)); });
EM_JS(void, shoal_audio_music, (const char* path, int loop),
      { Module.shoalAudio.music(UTF8ToString(path), loop != 0); });
EM_JS(void, shoal_audio_stop_music, (), { Module.shoalAudio.stopMusic(); });

} // namespace

std::unique_ptr<AudioDevice> WebAudioDevice::open(bool mute)
{
    // Tested first, so a muted game never opens the page's audio and logs no warning.
    if (mute)
        return std::make_unique<SilentAudioDevice>();
    if (!shoal_audio_open(assetPath("").c_str())) {
        logWarning("no Web Audio in this browser: the game is silent");
        return std::make_unique<SilentAudioDevice>();
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<AudioDevice>(new WebAudioDevice());
}

void WebAudioDevice::playEffect(const std::string& path)
{
    shoal_audio_effect(path.c_str());
}

void WebAudioDevice::playMusic(const std::string& path, bool loop)
{
    shoal_audio_music(path.c_str(), loop ? 1 : 0);
}

void WebAudioDevice::stopMusic()
{
    shoal_audio_stop_music();
}

} // namespace platform::web
