#pragma once

#include "platform/core/geometry.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"

#include <string>

namespace shoal {

// Writes a played game as a script for `shoal --headless`: the seed first, then every touch, key
// and focus change at its game time, so that the headless run replays it to the same state.
class ScriptRecorder {
public:
    ScriptRecorder(const std::string& path, long seed);
    ~ScriptRecorder();
    bool ok() const { return fd_ >= 0; }
    // A write failed: the file ends after the last whole line before it, and nothing more is
    // written (a recording with a gap would replay another game).
    bool failed() const { return failed_; }
    // `time` is the stage time at which the event reaches the game.
    void touch(double time, platform::TouchPhase phase, platform::Vec2 location);
    void key(double time, const platform::KeyPress& press);
    void focus(double time, bool gained);

private:
    void writeSizeOnce();
    // Each line goes to the file at once and whole: a recording is most wanted after a crash.
    // A write that fails (a full disk) is said once; the game plays on.
    void writeLine(const std::string& line);

    std::string path_;
    int fd_ = -1;
    long long whole_ = 0; // bytes of the whole lines in the file
    bool sizeWritten_ = false;
    bool failed_ = false;
};

} // namespace shoal
