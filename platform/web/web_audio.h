#pragma once

#include "platform/core/audio.h"

#include <memory>

namespace platform::web {

// Effects and music through the page's Web Audio. Every sound file of the pack is decoded by
// the browser once the device opens, so an effect starts as soon as it is asked for; the
// browser lets sound out only after the player's first touch, click or key.
class WebAudioDevice : public AudioDevice {
public:
    // The device, or a silent one (with one line on the console) when `mute` asks for it or
    // the browser has no Web Audio.
    static std::unique_ptr<AudioDevice> open(bool mute);

    void playEffect(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;

private:
    WebAudioDevice() = default;
};

} // namespace platform::web
