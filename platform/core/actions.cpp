/*
 * Runs timed changes on nodes as small trees: the leaves move, scale, wait, animate or call a
 * function, while sequences and loops drive other actions. start() binds the node and resets
 * progress, so it has to come before step(), which uses that node. Time flows down through step();
 * a negative result means still running, anything else is unused time that the parent gives to the
 * next step or the next run. stop() travels down to the running child, and parents test halted()
 * after each child because a child may run game code.
 */
#include "platform/core/actions.h"

#include "platform/core/internal.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Steps whose lengths add up to a whole number of frames must end on that frame even though
// float durations and summed frame steps never meet exactly.
constexpr double kTolerance = 1e-6;
// A forever-loop whose body takes no time would spin without end inside one frame.
constexpr int kMaxLoopsPerStep = 10000;

// Shared by the actions that take time: tracks elapsed time and finishes within tolerance.
class TimedAction : public Action {
public:
    // A negative length becomes 0, which finishes on the first step and hands all of its time on.
    explicit TimedAction(double seconds) : duration_(std::max(0.0, seconds)) {}

    void start(Node* target) override
    {
        Action::start(target);
        elapsed_ = 0;
        // Runs after the node is bound, because the subclasses read their starting values from it
        // here.
        begin();
    }

    // Reports the finished state exactly once per run and returns the overshoot. With a duration
    // of 0.05 and steps of 0.02, progress is 0.4, then 0.8, and the third step gives 1 and returns
    // 0.01.
    double step(double dt) override
    {
        elapsed_ += dt;
        if (elapsed_ >= duration_ - kTolerance) {
            update(1.0);
            return std::max(0.0, elapsed_ - duration_);
        }
        update(duration_ > 0 ? elapsed_ / duration_ : 1.0);
        return -1;
    }

    double duration() const override { return duration_; }
    bool runsCode() const override { return false; }

protected:
    virtual void begin() {}
    // `progress` runs from 0 to 1; 1 is the finished state.
    virtual void update(double progress) = 0;

    double duration_;
    double elapsed_ = 0;
};

class MoveTo : public TimedAction {
public:
    MoveTo(double seconds, Vec2 to) : TimedAction(seconds), to_(to) {}

protected:
    void begin() override { from_ = target_->position(); }
    void update(double t) override
    {
        // Sets the target itself at the end, so no rounding from the interpolation stays in the
        // position.
        if (t >= 1.0) {
            target_->setPosition(to_);
            return;
        }
        target_->setPosition(static_cast<float>(from_.x + (to_.x - from_.x) * t),
                             static_cast<float>(from_.y + (to_.y - from_.y) * t));
    }

private:
    Vec2 to_;
    Vec2 from_;
};

class ScaleTo : public TimedAction {
public:
    ScaleTo(double seconds, float sx, float sy) : TimedAction(seconds), toX_(sx), toY_(sy) {}

protected:
    void begin() override
    {
        fromX_ = target_->scaleX();
        fromY_ = target_->scaleY();
    }
    void update(double t) override
    {
        if (t >= 1.0) {
            target_->setScale(toX_, toY_);
            return;
        }
        target_->setScale(static_cast<float>(fromX_ + (toX_ - fromX_) * t),
                          static_cast<float>(fromY_ + (toY_ - fromY_) * t));
    }

private:
    float toX_, toY_;
    float fromX_ = 1, fromY_ = 1;
};

class Delay : public TimedAction {
public:
    explicit Delay(double seconds) : TimedAction(seconds) {}
    // Stops short by the tolerance because step() already finishes there: 0.4 seconds into a delay
    // of 1, the answer is 0.599999.
    double quietFor() const override { return std::max(0.0, duration_ - kTolerance - elapsed_); }

protected:
    void update(double) override {}
};

// Takes no time: the whole dt is handed back, so in a sequence the following step runs within the
// same frame. It keeps the base answers of running code and having no quiet time, so its effect
// isn't skipped over.
class Call : public Action {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    double step(double dt) override
    {
        if (fn_) {
            fn_();
        }
        return dt;
    }
    double duration() const override { return 0; }

private:
    std::function<void()> fn_;
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<std::unique_ptr<Action>> steps) : steps_(std::move(steps))
    {
        // Null steps are dropped here, so the loops below can use each step without a check.
        std::erase(steps_, nullptr);
    }

    void start(Node* target) override
    {
        Action::start(target);
        index_ = 0;
        current_started_ = false;
    }

    // Runs as many steps as the time allows. For a delay of 0.03, a call and a move, a dt of 0.05
    // ends the delay with 0.02 left, makes the call, and starts the move with that 0.02.
    double step(double dt) override
    {
        double left = dt;
        while (index_ < steps_.size()) {
            Action& current = *steps_[index_];
            if (!current_started_) {
                current.start(target_);
                current_started_ = true;
            }
            double rest = current.step(left);
            // The step may have stopped this sequence or removed the node, so this is tested
            // before the next step can start.
            if (halted() || rest < 0) {
                return -1;
            }
            left = rest;
            ++index_;
            current_started_ = false;
        }
        return left;
    }

    void stop() override
    {
        stopped_ = true;
        // A step that has not started has no node bound and nothing to undo, so only a started one
        // is told.
        if (index_ < steps_.size() && current_started_) {
            steps_[index_]->stop();
        }
    }

    bool isForever() const override
    {
        return std::any_of(steps_.begin(), steps_.end(),
                           [](const auto& s) { return s->isForever(); });
    }

    bool runsCode() const override
    {
        return std::any_of(steps_.begin(), steps_.end(),
                           [](const auto& s) { return s->runsCode(); });
    }

    // Only the running step counts: the next one may change its node as it starts.
    double quietFor() const override
    {
        if (index_ >= steps_.size() || !current_started_) {
            return 0;
        }
        return steps_[index_]->quietFor();
    }

    double duration() const override
    {
        double total = 0;
        for (const auto& s : steps_) {
            double d = s->duration();
            // One endless step makes the whole sequence endless, so its negative length must not
            // be added to the sum.
            if (d < 0) {
                return -1;
            }
            total += d;
        }
        return total;
    }

private:
    std::vector<std::unique_ptr<Action>> steps_;
    std::size_t index_ = 0;
    bool current_started_ = false;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(std::unique_ptr<Action> inner) : inner_(std::move(inner)) {}

    void start(Node* target) override
    {
        Action::start(target);
        if (inner_) {
            inner_->start(target);
        }
    }

    // Restarts the body inside the frame, so loops do not drift: a body of 0.02 and a dt of 0.05
    // give two full runs and 0.01 of a third.
    double step(double dt) override
    {
        if (!inner_) {
            return -1;
        }
        double left = dt;
        for (int loops = 0; loops < kMaxLoopsPerStep; ++loops) {
            double rest = inner_->step(left);
            if (halted() || rest < 0) {
                return -1;
            }
            // Restarted before the checks below, so the body is ready for the next frame even when
            // the loop leaves here.
            inner_->start(target_);
            if (halted()) {
                return -1;
            }
            // A body that took no time runs once per frame, not over and over.
            if (rest >= left) {
                return -1;
            }
            left = rest;
        }
        return -1;
    }

    void stop() override
    {
        stopped_ = true;
        if (inner_) {
            inner_->stop();
        }
    }

    bool isForever() const override { return true; }
    double duration() const override { return -1; }
    double quietFor() const override { return inner_ ? inner_->quietFor() : 0; }
    bool runsCode() const override { return inner_ && inner_->runsCode(); }

private:
    std::unique_ptr<Action> inner_;
};

// Picks the picture from elapsed time instead of counting steps, so a long frame skips pictures
// without falling behind. On a node that is not a sprite it only lets the time pass.
class Animate : public Action {
public:
    Animate(std::vector<SpriteFrame> frames, double secondsPerFrame, bool restore)
        : frames_(std::move(frames)), perFrame_(std::max(0.0, secondsPerFrame)), restore_(restore)
    {
    }

    void start(Node* target) override
    {
        Action::start(target);
        sprite_ = dynamic_cast<Sprite*>(target);
        // Only the first start counts: a repeat restarting us must not take our own last
        // frame for the original picture.
        if (sprite_ != nullptr && !haveOriginal_) {
            original_ = sprite_->frame();
            haveOriginal_ = true;
        }
        elapsed_ = 0;
        // An index past the end stands for no frame shown, so show(0) is not skipped as a repeat.
        shown_ = frames_.size();
        show(0);
    }

    double step(double dt) override
    {
        elapsed_ += dt;
        double total = duration();
        if (elapsed_ >= total - kTolerance) {
            // Within a loop directly around it, the original picture is replaced at once, as the
            // restart shows frame 0 in the same step.
            if (restore_ && haveOriginal_) {
                restoreOriginal();
            } else if (!frames_.empty()) {
                show(frames_.size() - 1);
            }
            return std::max(0.0, elapsed_ - total);
        }
        // Reached only while time is left, so there is at least one frame and the divisor is above
        // 0. With 0.1 per frame, 0.25 gives index 2, and 0.1999995 does too thanks to the
        // tolerance.
        auto index = static_cast<std::size_t>(std::floor((elapsed_ + kTolerance) / perFrame_));
        show(std::min(index, frames_.size() - 1));
        return -1;
    }

    void stop() override
    {
        stopped_ = true;
        if (restore_ && haveOriginal_) {
            restoreOriginal();
        }
    }

    double duration() const override { return perFrame_ * static_cast<double>(frames_.size()); }
    bool runsCode() const override { return false; }

    // Until the next frame of the animation is due, or its end.
    double quietFor() const override
    {
        if (perFrame_ <= 0 || frames_.empty()) {
            return 0;
        }
        // Uses the same rounding as step(), so the quiet time ends just when the picture would
        // change: with 0.1 per frame and 0.12 elapsed, 0.079999 is left.
        const double next =
            perFrame_ * (std::floor((elapsed_ + kTolerance) / perFrame_) + 1.0) - kTolerance;
        const double end = duration() - kTolerance;
        return std::max(0.0, std::min(next, end) - elapsed_);
    }

private:
    void show(std::size_t index)
    {
        if (sprite_ == nullptr || index >= frames_.size() || index == shown_) {
            return;
        }
        shown_ = index;
        sprite_->setFrame(frames_[index]);
    }

    void restoreOriginal()
    {
        if (sprite_ != nullptr) {
            sprite_->setFrame(original_);
            // The sprite no longer shows a frame of the list, so the next show() must set its
            // picture even for the index shown last.
            shown_ = frames_.size();
        }
    }

    std::vector<SpriteFrame> frames_;
    double perFrame_;
    bool restore_;
    Sprite* sprite_ = nullptr;
    SpriteFrame original_;
    bool haveOriginal_ = false;
    double elapsed_ = 0;
    std::size_t shown_ = 0;
};

} // namespace

void Action::start(Node* target)
{
    // Leaves `stopped_` alone: starting a stopped action again does not clear its halted state.
    target_ = target;
}

// Reads the removed flag through the node, so the node object must still exist when a step
// returns, even if that step took it out of the tree.
bool Action::halted() const
{
    return stopped_ || (target_ != nullptr && target_->internal().removed);
}

std::unique_ptr<Action> moveTo(float seconds, Vec2 to)
{
    return std::make_unique<MoveTo>(seconds, to);
}

std::unique_ptr<Action> scaleTo(float seconds, float scale)
{
    return std::make_unique<ScaleTo>(seconds, scale, scale);
}

std::unique_ptr<Action> scaleTo(float seconds, float scaleX, float scaleY)
{
    return std::make_unique<ScaleTo>(seconds, scaleX, scaleY);
}

std::unique_ptr<Action> delay(float seconds)
{
    return std::make_unique<Delay>(seconds);
}

std::unique_ptr<Action> call(std::function<void()> fn)
{
    return std::make_unique<Call>(std::move(fn));
}

std::unique_ptr<Action> sequence(std::vector<std::unique_ptr<Action>> steps)
{
    return std::make_unique<Sequence>(std::move(steps));
}

// A null action is accepted and gives a loop that changes nothing and does not finish.
std::unique_ptr<Action> repeatForever(std::unique_ptr<Action> action)
{
    return std::make_unique<RepeatForever>(std::move(action));
}

std::unique_ptr<Action> animate(std::vector<SpriteFrame> frames, float secondsPerFrame,
                                bool restoreOriginal)
{
    return std::make_unique<Animate>(std::move(frames), secondsPerFrame, restoreOriginal);
}

} // namespace platform
