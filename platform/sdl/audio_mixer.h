#pragma once

#include "platform/core/audio.h"

#include <memory>
#include <string>
#include <unordered_map>

typedef struct Mix_Chunk Mix_Chunk;
// SDL_mixer's own tag name, declared here so that its header stays out of ours.
typedef struct _Mix_Music Mix_Music; // NOLINT(bugprone-reserved-identifier)

namespace platform::sdl {

// Effects and music through SDL2_mixer. Each file is decoded once and kept: effects as
// samples, music streamed from its loaded data.
class MixerAudioDevice : public AudioDevice {
public:
    // The device, or a silent one (with one warning line) when there is no sound card.
    // `mute` asks for the silent one.
    static std::unique_ptr<AudioDevice> open(bool mute);
    ~MixerAudioDevice() override;

    void playEffect(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;

private:
    MixerAudioDevice() = default;
    std::unordered_map<std::string, Mix_Chunk*> effects_;
    std::unordered_map<std::string, Mix_Music*> music_;
};

// Closes the sound library if a device ever loaded it; before SDL itself shuts down.
void shutDownMixer();

// Keeps the system sound library from printing its own messages when it finds no device.
void quietAlsaMessages();

} // namespace platform::sdl
