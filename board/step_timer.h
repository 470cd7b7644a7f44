#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

// A pause made of timed steps, counted exactly as the screen counts the time of an action
// sequence, so that a step of the rules lands on the same frame as the animation beside it.
//
// Each step's length is the float it is written as, widened to double; the frame steps add up in
// double. A step is over once its elapsed time is within a microsecond of its length, and what
// is left of that frame goes on to the next step (never below zero). Nothing is counted in the
// frame the timer is armed in: the owner starts stepping it from the next frame on.
class StepTimer {
public:
    static constexpr std::size_t kMostSteps = 4;

    StepTimer() = default;
    // At most kMostSteps steps; those beyond are dropped.
    explicit StepTimer(std::span<const float> seconds)
        : count_(std::min(seconds.size(), kMostSteps))
    {
        for (std::size_t i = 0; i < count_; ++i)
            lengths_[i] = std::max(0.0, static_cast<double>(seconds[i]));
    }
    template <class... Seconds>
    requires(sizeof...(Seconds) >= 1 &&
             sizeof...(Seconds) <= kMostSteps) explicit StepTimer(Seconds... seconds)
        : lengths_{std::max(0.0, static_cast<double>(static_cast<float>(seconds)))...},
          count_(sizeof...(Seconds))
    {
    }

    // Advances by one frame step. True when the last step ended in this frame (and from then on).
    bool step(double dt)
    {
        double left = dt;
        while (index_ < count_) {
            elapsed_ += left;
            const double length = lengths_[index_];
            if (elapsed_ < length - kTolerance)
                return false;
            left = std::max(0.0, elapsed_ - length);
            elapsed_ = 0;
            ++index_;
        }
        return true;
    }

    bool done() const { return index_ >= count_; }

private:
    // Steps whose lengths add up to a whole number of frames must end on that frame although
    // float lengths and summed frame steps never meet exactly.
    static constexpr double kTolerance = 1e-6;

    std::array<double, kMostSteps> lengths_{};
    std::size_t count_ = 0;
    std::size_t index_ = 0;
    double elapsed_ = 0;
};
