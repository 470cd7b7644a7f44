#pragma once

#include "platform/core/geometry.h"
#include "platform/core/keys.h"
#include "platform/core/node.h"

#include <cstdio>
#include <string>

namespace shoal {

// Writes a played game as a script for `shoal --headless`: the seed first, then every touch, key
// and focus change at its game time, so that the headless run replays it to the same state.
class ScriptRecorder {
public:
    ScriptRecorder(const std::string& path, long seed);
    ~ScriptRecorder();
    bool ok() const { return file_ != nullptr; }
    // `time` is the stage time at which the event reaches the game.
    void touch(double time, platform::TouchPhase phase, platform::Vec2 location);
    void key(double time, const platform::KeyPress& press);
    void focus(double time, bool gained);

private:
    void writeSizeOnce();
    // Flushed at once: a recording is most wanted after a crash. A write that fails (a full
    // disk) is said once; the game plays on.
    void flush();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool sizeWritten_ = false;
    bool failureSaid_ = false;
};

} // namespace shoal
