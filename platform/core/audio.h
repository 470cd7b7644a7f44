#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// What a backend plays through. A backend with no audio device uses SilentAudioDevice.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Once: no loop, normal pitch, centred, full volume.
    virtual void playEffect(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Stops the music and keeps its data loaded.
    virtual void stopMusic() = 0;
};

class SilentAudioDevice : public AudioDevice {
public:
    void playEffect(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
};

struct AudioEvent {
    enum class Channel { Effect, Music };
    enum class Op { Play, Stop };
    double time = 0; // stage time when the call was made
    Channel channel = Channel::Effect;
    Op op = Op::Play;
    std::string file; // as the game named it; empty for a stop
    bool loop = false;
};

// The game's two channels. Every call is also recorded, so tests and scripted runs can read
// which sounds a game asked for.
class Audio {
public:
    Audio();
    void playEffect(const std::string& file);
    void playMusic(const std::string& file, bool loop);
    void stopMusic();

    void setDevice(std::unique_ptr<AudioDevice> device);
    const std::vector<AudioEvent>& log() const { return log_; }
    void clearLog() { log_.clear(); }

private:
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioEvent> log_;
};

} // namespace platform
