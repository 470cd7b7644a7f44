#include "app/run/recorder.h"

#include "app/run/parse.h"
#include "platform/core/stage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shoal {
namespace {

// The shortest text that reads back as the same float, so a replayed touch lands on exactly
// the point the player touched.
std::string exactFloat(float v)
{
    char buf[32];
#ifdef __EMSCRIPTEN__
    // The WebAssembly build's C++ library has no floating-point to_chars: each precision is
    // tried in turn, in plain digits as the script's reader takes them.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (!std::strchr(buf, 'e') && std::strtof(buf, nullptr) == v)
            return buf;
    }
    std::snprintf(buf, sizeof buf, "%.9f", static_cast<double>(v));
    return buf;
#else
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#endif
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
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0)
        return;
    writeLine("# seed " + std::to_string(seed) + "\n");
    writeLine("# Replay: shoal --headless --seed " + std::to_string(seed) + " --script " + path +
              "\n");
}

ScriptRecorder::~ScriptRecorder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ScriptRecorder::writeLine(const std::string& line)
{
    if (fd_ < 0 || failed_)
        return;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            failed_ = true;
            // What of the line got out is cut off again (a file; a device keeps what it took).
            if (done > 0 && ::ftruncate(fd_, static_cast<off_t>(whole_)) == 0)
                ::lseek(fd_, static_cast<off_t>(whole_), SEEK_SET);
            std::fprintf(stderr,
                         "shoal: cannot write the recording to %s: %s; it ends before this "
                         "moment\n",
                         printable(path_).c_str(), std::strerror(error));
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    whole_ += static_cast<long long>(line.size());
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
        writeLine("# size " + std::to_string(static_cast<int>(s.width)) + "x" +
                  std::to_string(static_cast<int>(s.height)) + "\n");
}

namespace {

std::string timeText(double time)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6f", time);
    return buf;
}

} // namespace

// Times carry six decimals: far finer than a frame, and a replay runs each event on the
// first frame at or after its time.
void ScriptRecorder::touch(double time, platform::TouchPhase phase, platform::Vec2 location)
{
    if (!ok())
        return;
    writeSizeOnce();
    writeLine(timeText(time) + " " + verbFor(phase) + " " + exactFloat(location.x) + " " +
              exactFloat(location.y) + "\n");
}

void ScriptRecorder::key(double time, const platform::KeyPress& press)
{
    if (!ok())
        return;
    writeSizeOnce();
    writeLine(timeText(time) + " key " + platform::keyName(press) + "\n");
}

void ScriptRecorder::focus(double time, bool gained)
{
    if (!ok())
        return;
    writeSizeOnce();
    writeLine(timeText(time) + " focus " + (gained ? "gained" : "lost") + "\n");
}

} // namespace shoal
