#include "app/run/recorder.h"

#include "platform/core/stage.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace shoal {
namespace {

// The shortest text that reads back as the same float, so a replayed touch lands on exactly
// the point the player touched.
std::string exactFloat(float v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* verbFor(platform::TouchPhase phase)
{
    switch (phase) {
    case platform::TouchPhase::Began:
        return "down";
    case platform::TouchPhase::Moved:
        return "move";
    case platform::TouchPhase::Ended:
        return "up";
    case platform::TouchPhase::Cancelled:
        return "cancel";
    }
    return "up";
}

} // namespace

ScriptRecorder::ScriptRecorder(const std::string& path, long seed) : path_(path)
{
    file_ = std::fopen(path.c_str(), "w");
    if (!file_)
        return;
    std::fprintf(file_, "# seed %ld\n", seed);
    std::fprintf(file_, "# Replay: shoal --headless --seed %ld --script %s\n", seed, path.c_str());
    flush();
}

ScriptRecorder::~ScriptRecorder()
{
    if (file_)
        std::fclose(file_);
}

void ScriptRecorder::flush()
{
    if (std::fflush(file_) == 0 && !std::ferror(file_))
        return;
    if (!failureSaid_)
        std::fprintf(stderr, "shoal: cannot write the recording to %s: %s\n", path_.c_str(),
                     std::strerror(errno));
    failureSaid_ = true;
    std::clearerr(file_);
}

// The screen size is known only once the window is up, which is before the first event.
void ScriptRecorder::writeSizeOnce()
{
    if (sizeWritten_)
        return;
    sizeWritten_ = true;
    const platform::Size s = platform::Stage::get().screenSize();
    if (s.width > 0 && s.height > 0 && s.width == std::floor(s.width) &&
        s.height == std::floor(s.height))
        std::fprintf(file_, "# size %dx%d\n", static_cast<int>(s.width),
                     static_cast<int>(s.height));
}

// Times carry six decimals: far finer than a frame, and a replay runs each event on the
// first frame at or after its time.
void ScriptRecorder::touch(double time, platform::TouchPhase phase, platform::Vec2 location)
{
    if (!file_)
        return;
    writeSizeOnce();
    std::fprintf(file_, "%.6f %s %s %s\n", time, verbFor(phase), exactFloat(location.x).c_str(),
                 exactFloat(location.y).c_str());
    flush();
}

void ScriptRecorder::key(double time, const platform::KeyPress& press)
{
    if (!file_)
        return;
    writeSizeOnce();
    std::fprintf(file_, "%.6f key %s\n", time, platform::keyName(press).c_str());
    flush();
}

void ScriptRecorder::focus(double time, bool gained)
{
    if (!file_)
        return;
    writeSizeOnce();
    std::fprintf(file_, "%.6f focus %s\n", time, gained ? "gained" : "lost");
    flush();
}

} // namespace shoal
