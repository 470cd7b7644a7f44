/*
 * Checks the action system by stepping scenes a known number of frames and comparing positions,
 * scales, pictures and callback counts with values worked out by hand. The recurring rule is that
 * time left over when one step ends goes to the next, so results depend on total time and not on
 * how it falls into frames. Other tests cover stopping actions from inside their own callbacks.
 * The last two check quietFor(), the stage's promise of how long nothing will change. Unless a
 * test sets its own step, a frame lasts 1/24 s.
 */
#include "fixture.h"

#include "board/step_timer.h"

#include "platform/core/actions.h"
#include "platform/core/particles.h"
#include "platform/core/sprite.h"

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;
using testing_platform::StageTest;

namespace {

class ActionsTest : public StageTest {
protected:
    Node* node()
    {
        // Made on first use and handed to the scene, which owns it; node_ is only a borrowed
        // pointer.
        if (node_ == nullptr) {
            node_ = scene().add(std::make_unique<Node>());
        }
        return node_;
    }
    // Frames run until `done` turns true, counted from the first tick; -1 if it never does.
    long framesUntil(const bool& done, int limit = 200)
    {
        for (int f = 1; f <= limit; ++f) {
            runner().stepFrames(1);
            // The flag is taken by reference, so this sees what a callback wrote during the frame
            // just run.
            if (done) {
                return f;
            }
        }
        return -1;
    }

    Node* node_ = nullptr;
};

// Step lengths in seconds, the length of a frame, and the frame, counted from 1, on which the
// whole chain must end: the total divided by the frame length, rounded up.
struct ChainCase {
    std::vector<float> steps;
    double frameSeconds;
    long expectedFrame;
};

class ChainTiming : public ActionsTest, public ::testing::WithParamInterface<ChainCase> {};

} // namespace

// A chain of moves ends on the first frame by which the sum of its steps has passed, because
// each step hands the rest of its last frame to the next one. The match's timers count the same
// way, so that a step of the rules lands on the frame of the animation it goes with.
TEST_P(ChainTiming, EndsOnFirstFrameWhereTheWholeChainHasPassed)
{
    const ChainCase& c = GetParam();
    runner().setStep(c.frameSeconds);
    bool done = false;
    std::vector<std::unique_ptr<Action>> steps;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        steps.push_back(moveTo(c.steps[i], {10.0f * (i + 1), 0}));
    }
    // The call takes no time, so it fires in the same frame in which the last move ends.
    steps.push_back(call([&] { done = true; }));
    node()->runAction(sequence(std::move(steps)));

    EXPECT_EQ(framesUntil(done), c.expectedFrame);

    StepTimer timer{std::span<const float>(c.steps)};
    long frame = 1;
    // The first step() runs in the loop condition while frame is 1, so both counts start at the
    // same frame. The limit of 200 keeps a timer that never finishes from hanging the test.
    while (!timer.step(c.frameSeconds) && frame < 200)
        ++frame;
    EXPECT_EQ(frame, c.expectedFrame) << "the match's timer";
}

// Totals that fill whole frames, such as 0.5 s at 60 a second, catch rounding that would end a
// chain a frame late. The others catch a lost leftover: the 2.9 s chain takes 69.6 frames and so
// ends on 70, but rounding each step up by itself would give 4 + 15 + 4 + 48 = 71.
INSTANTIATE_TEST_SUITE_P(
    Frames, ChainTiming,
    ::testing::Values(ChainCase{{0.2f, 0.35f, 0.3f}, 1.0 / 24, 21}, // 0.85 s: 20.4 frames
                      ChainCase{{0.2f, 0.35f, 0.2f}, 1.0 / 24, 18}, // 0.75 s exactly
                      ChainCase{{0.2f, 0.35f}, 1.0 / 24, 14},       // 13.2 frames
                      ChainCase{{0.1f, 0.1f, 0.1f}, 1.0 / 24, 8},   // 7.2 frames
                      ChainCase{{0.5f}, 1.0 / 60, 30}, ChainCase{{0.0f}, 1.0 / 24, 1},
                      // The no-moves notice and its wait: 2.9 s, each step's leftover carried.
                      ChainCase{{0.15f, 0.6f, 0.15f, 2.0f}, 1.0 / 24, 70},
                      ChainCase{{0.35f}, 0.017, 21}, ChainCase{{3.0f}, 1.0 / 24, 72}));

TEST_F(ActionsTest, SecondStepStartsWithTheLeftoverOfTheFrameInWhichTheFirstEnded)
{
    // 0.1 s then a 0.2 s move over 20 points; frames of 0.125 s.
    runner().setStep(0.125);
    node()->runAction(sequence(delay(0.1f), moveTo(0.2f, {20, 0})));
    runner().stepFrames(1); // the move has run 0.025 s of its 0.2
    // 0.025 of 0.2 s is an eighth of the way, and an eighth of 20 points is 2.5.
    EXPECT_NEAR(node()->position().x, 2.5f, 1e-4f);
    runner().stepFrames(1); // 0.15 s
    EXPECT_NEAR(node()->position().x, 15.0f, 1e-4f);
    runner().stepFrames(1);
    // The move has now had 0.275 s for its 0.2 and must stop exactly on the target, not run past
    // it.
    EXPECT_EQ(node()->position(), (Vec2{20, 0}));
    EXPECT_EQ(node()->runningActionCount(), 0u);
}

TEST_F(ActionsTest, MoveStartsFromWhereTheNodeStandsWhenTheMoveBegins)
{
    node()->setPosition(0, 0);
    node()->runAction(sequence(delay(0.3f), moveTo(0.5f, {100, 50})));
    runner().setStep(0.25);
    runner().stepFrames(1);
    // Moved by someone else while the sequence is still in its delay.
    node()->setPosition(60, 50);
    runner().stepFrames(1); // the delay ends after 0.05 s, then 0.2 s of the move
    // The move covers 0.2 of its 0.5 s, or 40 percent. From 60 to 100 that gives 76; a start read
    // when the sequence was made would give 40, and y would be 20 instead of 50.
    EXPECT_NEAR(node()->position().x, 76.0f, 1e-4f);
    EXPECT_NEAR(node()->position().y, 50.0f, 1e-4f);
}

TEST_F(ActionsTest, ScaleToRunsFromTheCurrentScaleOnEachAxis)
{
    node()->setScale(2.0f, 1.0f);
    runner().setStep(0.25);
    node()->runAction(scaleTo(0.5f, 0.0f, 3.0f));
    runner().stepFrames(1);
    // After half the time x is halfway from 2 to 0 and y halfway from 1 to 3, so the axes move
    // independently.
    EXPECT_NEAR(node()->scaleX(), 1.0f, 1e-5f);
    EXPECT_NEAR(node()->scaleY(), 2.0f, 1e-5f);
    runner().stepFrames(1);
    EXPECT_EQ(node()->scaleX(), 0.0f);
    EXPECT_EQ(node()->scaleY(), 3.0f);
}

TEST_F(ActionsTest, ZeroLengthStepsRunOnTheNextTick)
{
    std::vector<std::string> order;
    // Run between ticks: the zero-length move and the call both complete in the first tick.
    node()->runAction(sequence(moveTo(0, {5, 5}), call([&] { order.push_back("setup"); })));
    // runAction() only queues the work; even a step of no length waits for a tick.
    EXPECT_TRUE(order.empty());
    runner().stepFrames(1);
    EXPECT_EQ(order, std::vector<std::string>{"setup"});
    EXPECT_EQ(node()->position(), (Vec2{5, 5}));

    // Run from inside a tick: the call waits for the following tick, not the same one.
    node()->runAction(call([&] {
        order.push_back("outer");
        node()->runAction(sequence(delay(0), call([&] { order.push_back("inner"); })));
    }));
    runner().stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"setup", "outer"}));
    runner().stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"setup", "outer", "inner"}));
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftoverAndSurvivesAnEmptyBody)
{
    int calls = 0;
    runner().setStep(0.25);
    // 0.1 s per round: 2.5 rounds per frame, so 5 rounds after two frames.
    node()->runAction(repeatForever(sequence(delay(0.1f), call([&] { ++calls; }))));
    runner().stepFrames(2);
    // The fifth round ends right at 0.5 s, so the count also shows that carried leftovers do not
    // drift enough to lose it.
    EXPECT_EQ(calls, 5);

    int spins = 0;
    scene().add(std::make_unique<Node>())->runAction(repeatForever(call([&] { ++spins; })));
    runner().stepFrames(3);
    // A body that takes no time could repeat without end inside one tick, so it has to run once
    // per frame: three frames, three calls.
    EXPECT_EQ(spins, 3);
}

TEST_F(ActionsTest, StopAllFromInsideARunningCallbackEndsTheRestOfTheSequence)
{
    bool after = false;
    bool other = false;
    // The callback stops the very sequence that is running it, so the sequence must notice on
    // return and not go on to its next call. The second action, still in its delay, has to go as
    // well.
    node()->runAction(
        sequence(call([&] { node()->stopAllActions(); }), call([&] { after = true; })));
    node()->runAction(sequence(delay(0.1f), call([&] { other = true; })));
    runner().stepFrames(10);
    EXPECT_FALSE(after);
    EXPECT_FALSE(other);
    EXPECT_EQ(node()->runningActionCount(), 0u);

    // The node goes on running what is started afterwards.
    bool later = false;
    node()->runAction(call([&] { later = true; }));
    runner().stepFrames(1);
    EXPECT_TRUE(later);
}

TEST_F(ActionsTest, StopAllFromInsideACallbackCanStartANewActionAtOnce)
{
    int rounds = 0;
    node()->runAction(sequence(delay(0.1f), call([&] {
                                   node()->stopAllActions();
                                   node()->runAction(call([&] { ++rounds; }));
                               })));
    runner().stepFrames(3); // the stop and the new run happen in frame 3
    // A 0.1 s delay is 2.4 frames, so the callback runs in the third. The action it starts waits
    // for the next tick, which leaves the count at 0 here.
    EXPECT_EQ(rounds, 0);
    runner().stepFrames(3);
    EXPECT_EQ(rounds, 1);
}

TEST_F(ActionsTest, StopActionEndsOnlyThatAction)
{
    // The returned pointer serves as the handle for stopAction(); the node keeps the action.
    Action* move = node()->runAction(moveTo(1.0f, {100, 0}));
    node()->runAction(scaleTo(1.0f, 2.0f));
    runner().stepFrames(6); // 0.25 s
    node()->stopAction(move);
    float x = node()->position().x;
    runner().stepFrames(6);
    EXPECT_EQ(node()->position().x, x);
    // The scale was not stopped: after 12 frames, or 0.5 s, it is halfway from 1 to 2.
    EXPECT_NEAR(node()->scaleX(), 1.5f, 1e-4f);
    EXPECT_EQ(node()->runningActionCount(), 1u);
}

TEST_F(ActionsTest, FrameAnimationShowsEachFrameForItsDelayAndRestoresWhenStopped)
{
    picture("rest.png", 50, 40);
    for (const char* name : {"a-1.png", "a-2.png", "a-3.png"}) {
        picture(name, 104, 77);
    }
    auto* sprite = scene().add(Sprite::create("rest.png"));
    std::vector<SpriteFrame> frames;
    for (const char* name : {"a-1.png", "a-2.png", "a-3.png"}) {
        frames.push_back(makeFrame(name, {0, 0, 104, 77}));
    }
    sprite->runAction(repeatForever(animate(frames, 0.4f, true)));
    runner().setStep(0.2);

    // Frame i is shown during [0.4 i, 0.4 (i + 1)) and the cycle starts over after 1.2 s.
    std::vector<std::string> seen;
    for (int f = 0; f < 8; ++f) {
        runner().stepFrames(1);
        seen.push_back(sprite->pictureName());
    }
    // The picture is read after each frame, at 0.2 s, 0.4 s and so on. At 0.4 s the second frame
    // has just begun, so a-1 is seen once at first, and at 1.2 s the cycle is back at a-1.
    EXPECT_EQ(seen, (std::vector<std::string>{"a-1.png", "a-2.png", "a-2.png", "a-3.png", "a-3.png",
                                              "a-1.png", "a-1.png", "a-2.png"}));
    EXPECT_EQ(sprite->contentSize(), (Size{104, 77}));

    sprite->stopAllActions();
    // The true passed to animate() asks for the original picture back, and its size returns with
    // it.
    EXPECT_EQ(sprite->pictureName(), "rest.png");
    EXPECT_EQ(sprite->contentSize(), (Size{50, 40}));
}

TEST_F(ActionsTest, FrameAnimationWithoutRestoreKeepsItsFrameWhenStopped)
{
    picture("rest.png", 50, 40);
    picture("b-1.png", 10, 10);
    picture("b-2.png", 10, 10);
    auto* sprite = scene().add(Sprite::create("rest.png"));
    Action* anim = sprite->runAction(
        repeatForever(animate({makeFrame("b-1.png"), makeFrame("b-2.png")}, 0.1f, false)));
    runner().setStep(0.15);
    runner().stepFrames(1);
    sprite->stopAction(anim);
    // At 0.15 s the second 0.1 s frame is showing, and with false it stays after the stop.
    EXPECT_EQ(sprite->pictureName(), "b-2.png");
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheRunningSceneDoNotRun)
{
    auto loose = std::make_unique<Node>();
    bool ran = false;
    loose->runAction(call([&] { ran = true; }));
    runner().stepFrames(3);
    EXPECT_FALSE(ran);
    // The action is kept, not dropped: it still counts as running though it has had no tick.
    EXPECT_EQ(loose->runningActionCount(), 1u);
}

// A still screen sleeps through the time the stage calls quiet and runs those frames late, so
// quietFor() must never promise quiet over a frame that changes something.
TEST_F(ActionsTest, QuietTimeNeverCoversAFrameThatChangesSomething)
{
    for (const char* name : {"rest.png", "a-1.png", "a-2.png", "a-3.png"}) {
        picture(name, 10, 10);
    }
    const std::vector<SpriteFrame> frames = {makeFrame("a-1.png"), makeFrame("a-2.png"),
                                             makeFrame("a-3.png")};
    // One way of keeping a sprite busy. hasQuiet tells whether at least one whole frame of quiet
    // is expected during the run.
    struct Case {
        const char* name;
        std::function<void(Sprite&, int& calls)> setup;
        bool hasQuiet;
    };
    const std::vector<Case> cases = {
        {"timer chain",
         [](Sprite& s, int& calls) {
             s.runAction(sequence(delay(0.5f), call([&calls] { ++calls; }), delay(0.3f),
                                  call([&calls] { ++calls; })));
         },
         true},
        {"frame animation",
         [&frames](Sprite& s, int&) { s.runAction(repeatForever(animate(frames, 0.2f, false))); },
         true},
        {"animation beside a long timer",
         [&frames](Sprite& s, int& calls) {
             s.runAction(repeatForever(animate(frames, 0.2f, true)));
             s.runAction(sequence(delay(1.0f), call([&calls] { ++calls; })));
         },
         true},
        {"delay, then a move",
         [](Sprite& s, int&) {
             s.runAction(sequence(delay(0.3f), moveTo(1.0f, {300, 300})));
         },
         true},
        {"move",
         [](Sprite& s, int&) {
             s.runAction(moveTo(5.0f, {300, 300}));
         },
         false},
        {"update hook",
         [](Sprite& s, int& calls) { s.setUpdateHook([&calls](float) { ++calls; }); }, false},
    };
    const double step = 1.0 / 24.0;
    runner().setStep(step);
    for (const Case& c : cases) {
        auto* sprite = scene().add(Sprite::create("rest.png"));
        int calls = 0;
        // Gathers what a frame could alter: the picture, the position and the number of callbacks
        // run.
        auto look = [&] {
            return std::make_tuple(sprite->pictureName(), sprite->position().x,
                                   sprite->position().y, calls);
        };
        c.setup(*sprite, calls);
        // An action that has not had its first tick is never quiet, so one frame is run before
        // asking.
        runner().stepFrames(1);
        bool sawQuiet = false, sawChange = false;
        for (int frame = 0; frame < 72;) {
            const double quiet = stage().quietFor();
            const auto before = look();
            int quietFrames = 0;
            // Counts only frames that end strictly before the quiet time does. With frames of 1/24
            // s and 0.1 s of quiet that is two, ending at 0.083 s; the third would end at 0.125 s,
            // when a change is allowed.
            while ((quietFrames + 1) * step < quiet) {
                ++quietFrames;
            }
            for (int i = 0; i < quietFrames; ++i, ++frame) {
                runner().stepFrames(1);
                ASSERT_EQ(look(), before) << c.name << ", frame " << frame;
            }
            sawQuiet = sawQuiet || quietFrames > 0;
            // The frame after the quiet stretch may change things. It also moves the loop on when
            // quietFor() returns 0.
            runner().stepFrames(1);
            ++frame;
            sawChange = sawChange || look() != before;
        }
        EXPECT_EQ(sawQuiet, c.hasQuiet) << c.name;
        // Without a change seen, the check inside the loop would prove nothing about the case.
        EXPECT_TRUE(sawChange) << c.name;
        // Taken away before the next case, so that its actions or hook cannot shorten the next
        // sprite's quiet time.
        sprite->removeFromParent();
        runner().stepFrames(1);
    }
    EXPECT_GT(stage().quietFor(), 60.0) << "nothing runs: quiet for as long as one can tell";
}

TEST_F(ActionsTest, SparksBusyHooksAndActionsNotYetStartedAreNeverQuiet)
{
    runner().stepFrames(1);
    auto* emitter = scene().add(ParticleEmitter::create(ParticleEmitter::Preset::Flower));
    emitter->restart();
    EXPECT_EQ(stage().quietFor(), 0.0);
    emitter->stop();
    EXPECT_GT(stage().quietFor(), 0.0);

    auto* hooked = scene().add(std::make_unique<Node>());
    hooked->setUpdateHook([](float) {});
    EXPECT_EQ(stage().quietFor(), 0.0);
    bool idle = true;
    // The idle callback reads a local variable, and no frame runs between the changes below, so
    // quietFor() has to ask it afresh at each call.
    hooked->setUpdateHookIdle([&idle] { return idle; });
    EXPECT_GT(stage().quietFor(), 0.0);
    idle = false;
    EXPECT_EQ(stage().quietFor(), 0.0);
    hooked->setUpdateHook([](float) {});
    EXPECT_EQ(stage().quietFor(), 0.0) << "a new hook is busy until told otherwise";
    // Otherwise the busy hook would keep the quiet time at 0 for the checks that follow.
    hooked->clearUpdateHook();

    auto* hidden = scene().add(std::make_unique<Node>());
    hidden->setVisible(false);
    hidden->runAction(repeatForever(sequence(scaleTo(0.5f, 0.0f), scaleTo(0.5f, 1.0f))));
    runner().stepFrames(1);
    EXPECT_GT(stage().quietFor(), 60.0) << "a hidden node's pulse shows nothing";
    // A hidden node's moves can be ignored, but a callback in the sequence may touch visible
    // nodes, so this one rules out quiet.
    hidden->runAction(sequence(moveTo(1.0f, {5, 5}), call([] {})));
    runner().stepFrames(1);
    EXPECT_EQ(stage().quietFor(), 0.0) << "but code it runs may show anything";
    // Ends the pulse and the sequence with the callback, leaving the scene's own delay as the only
    // thing that limits the quiet time below.
    hidden->stopAllActions();

    scene().runAction(delay(5.0f));
    EXPECT_EQ(stage().quietFor(), 0.0) << "its first step starts it";
    runner().stepFrames(1);
    // The first frame starts the delay and uses up 1/24 s of its five seconds.
    EXPECT_NEAR(stage().quietFor(), 5.0 - 1.0 / 24.0, 1e-4);
}
