#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace platform::sdl {

// With SHOAL_REPORT_FRAMES set, the CPU time of every frame (tick, drawing and presenting) is
// kept, and the median of the frames that redrew the whole screen is printed at the end: the
// whole-program benchmark reads it. Otherwise it costs nothing.
class FrameReport {
public:
    FrameReport() : on_(std::getenv("SHOAL_REPORT_FRAMES") != nullptr) {}
    FrameReport(const FrameReport&) = delete;
    FrameReport& operator=(const FrameReport&) = delete;
    ~FrameReport()
    {
        if (!on_ || frames_ == 0)
            return;
        std::sort(whole_.begin(), whole_.end());
        const double median = whole_.empty() ? 0.0 : whole_[whole_.size() / 2];
        std::fprintf(stderr,
                     "shoal: %ld frames, %zu whole-screen, median whole-screen frame %.3f ms CPU\n",
                     frames_, whole_.size(), median * 1000.0);
    }

    void begin()
    {
        if (on_)
            start_ = threadSeconds();
    }
    void end(bool wholeScreen)
    {
        if (!on_)
            return;
        ++frames_;
        if (wholeScreen)
            whole_.push_back(threadSeconds() - start_);
    }

private:
    static double threadSeconds()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

    bool on_;
    double start_ = 0;
    long frames_ = 0;
    std::vector<double> whole_;
};

} // namespace platform::sdl
