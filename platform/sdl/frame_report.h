#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform::sdl {

// With SHOAL_REPORT_FRAMES=FILE, one line per frame goes to FILE: the wall clock when the
// frame ended (CLOCK_MONOTONIC seconds), its CPU milliseconds (tick, drawing and presenting),
// and the share of the screen it redrew. The whole-program benchmark reads it. Otherwise it
// costs nothing.
class FrameReport {
public:
    FrameReport()
    {
        if (const char* path = std::getenv("SHOAL_REPORT_FRAMES"); path && *path)
            out_ = std::fopen(path, "w");
    }
    FrameReport(const FrameReport&) = delete;
    FrameReport& operator=(const FrameReport&) = delete;
    ~FrameReport()
    {
        if (out_)
            std::fclose(out_);
    }

    void begin()
    {
        if (out_)
            start_ = seconds(CLOCK_THREAD_CPUTIME_ID);
    }
    void end(double redrawnShare)
    {
        if (out_)
            std::fprintf(out_, "%.6f %.4f %.3f\n", seconds(CLOCK_MONOTONIC),
                         (seconds(CLOCK_THREAD_CPUTIME_ID) - start_) * 1000.0, redrawnShare);
    }

private:
    static double seconds(clockid_t clock)
    {
        timespec ts{};
        clock_gettime(clock, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }

    std::FILE* out_ = nullptr;
    double start_ = 0;
};

} // namespace platform::sdl
