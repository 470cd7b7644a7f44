/*
 * Passes a game's sound calls on to one replaceable device, after offering each call to the log.
 * The log keeps the file name as the game gave it, while the device gets the result of assetPath.
 */
#include "platform/core/audio.h"

#include "platform/core/stage.h"
#include "platform/core/texture_cache.h"

namespace platform {

Audio::Audio() : device_(std::make_unique<SilentAudioDevice>()) {}

void Audio::playEffect(const std::string& file)
{
    record({Stage::get().time(), AudioEvent::Channel::Effect, AudioEvent::Op::Play, file, false});
    device_->playEffect(assetPath(file));
}

void Audio::playMusic(const std::string& file, bool loop)
{
    record({Stage::get().time(), AudioEvent::Channel::Music, AudioEvent::Op::Play, file, loop});
    // A track played once clears the name of a looping one asked for earlier.
    music_ = loop ? file : std::string();
    device_->playMusic(assetPath(file), loop);
}

void Audio::stopMusic()
{
    record({Stage::get().time(), AudioEvent::Channel::Music, AudioEvent::Op::Stop, {}, false});
    music_.clear();
    device_->stopMusic();
}

void Audio::record(AudioEvent event)
{
    if (keepLog_)
        log_.push_back(std::move(event));
}

void Audio::keepLog(bool on)
{
    keepLog_ = on;
    // Swapping with an empty temporary gives up the buffer too, which clear() would keep.
    if (!on)
        std::vector<AudioEvent>().swap(log_);
}

void Audio::setDevice(std::unique_ptr<AudioDevice> device)
{
    // Null brings back the silent device, so the calls above need no null check.
    device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

} // namespace platform
