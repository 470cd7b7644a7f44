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

// The game's two channels. Every call is also recorded while the log is kept (the default), so
// tests and scripted runs can read which sounds a game asked for; a game that nobody inspects
// turns it off, or the log would grow for as long as it runs.
class Audio {
public:
    Audio();
    void playEffect(const std::string& file);
    void playMusic(const std::string& file, bool loop);
    void stopMusic();

    // The looping track asked for last, or "" once stopped (a track played once is not kept).
    const std::string& musicPlaying() const { return music_; }

    void setDevice(std::unique_ptr<AudioDevice> device);
    const std::vector<AudioEvent>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Off also clears it.
    void keepLog(bool on);
    bool keepsLog() const { return keepLog_; }

private:
    void record(AudioEvent event);

    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioEvent> log_;
    bool keepLog_ = true;
    std::string music_;
};

} // namespace platform
