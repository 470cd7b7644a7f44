#pragma once

#include <string>

namespace platform::sdl {

// SDL and its image, font and sound libraries, started once for the life of the program.
// Video and audio are optional: a screenshot needs neither, and a machine without a sound
// card still plays.
class Libraries {
public:
    struct Options {
        bool video = true;
        bool audio = true;
        bool gamepads = false; // game controllers, hot-plugged
    };
    explicit Libraries(Options options);
    ~Libraries();
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    bool hasVideo() const { return video_; }
    bool hasAudio() const { return audio_; }

private:
    bool ok_ = false;
    bool video_ = false;
    bool audio_ = false;
    std::string error_;
};

} // namespace platform::sdl
