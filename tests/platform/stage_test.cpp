/*
 * Checks how a stage drives its scene tree frame by frame, and what happens when a callback
 * replaces or removes the very nodes the tick is walking. A test builds nodes, steps the runner by
 * whole frames of 1/24 s, and then compares counters or lists of names that hooks, actions and
 * touch handlers have filled in. Within a tick the update hooks run first, a parent before its
 * children, and the actions follow. A scene replaced from a callback outlives that callback, but
 * gets no further hooks, actions or touches. The last tests cover frame timing, the audio log and
 * the choice of the folder for saved data.
 */
#include "fixture.h"

#include "platform/core/actions.h"
#include "platform/core/audio.h"
#include "platform/core/menu.h"
#include "platform/core/storage.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;
using testing_platform::StageTest;

namespace {

// Counts its own destruction, so a test sees when the stage lets go of a node.
class Tracked : public Layer {
public:
    explicit Tracked(int& destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++destroyed_; }

private:
    // The counter belongs to the fixture and must outlive the node, because the destructor writes
    // through this reference.
    int& destroyed_;
};

class StageLifeTest : public StageTest {
protected:
    // A scene whose only layer runs a per-frame hook and a forever action, both counted.
    std::unique_ptr<Scene> countedScene(Tracked*& layer)
    {
        auto scene = std::make_unique<Scene>();
        // The scene owns the layer. The pointer handed back is only borrowed and dangles once the
        // stage has destroyed the scene.
        layer = scene->add(std::make_unique<Tracked>(destroyed));
        layer->setUpdateHook([this](float) { ++hookRuns; });
        // A frame of 1/24 s is about 0.0417 s, so the 0.01 s delay runs out four times in a tick.
        // After three ticks 0.125 s have passed and twelve rounds are done, which is where the
        // counts of four in the tests come from.
        layer->runAction(repeatForever(sequence(delay(0.01f), call([this] { ++actionRuns; }))));
        return scene;
    }

    int destroyed = 0;
    int hookRuns = 0;
    int actionRuns = 0;
};

} // namespace

TEST_F(StageLifeTest, ReplacingTheSceneFromItsOwnActionStopsItAndDestroysItThatTick)
{
    Tracked* old = nullptr;
    stage().replaceScene(countedScene(old));
    runner().stepFrames(2);
    ASSERT_EQ(hookRuns, 2);
    // Taken after two full ticks, so that the rounds of the third tick can be counted on their
    // own.
    int actionsBefore = actionRuns;

    Scene* next = nullptr;
    // This action is started after the layer's forever action, so in the third tick that one has
    // already had its four rounds when the scene is replaced here.
    old->runAction(call([&] {
        auto scene = std::make_unique<Scene>();
        next = scene.get();
        stage().replaceScene(std::move(scene));
        EXPECT_EQ(stage().runningScene(), next);
        // Still alive while its own callback runs.
        EXPECT_EQ(destroyed, 0);
        // Writing to the old layer after the replacement is valid only because its destruction
        // waits until this callback has returned.
        old->setPosition(1, 1);
    }));
    runner().stepFrames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(stage().runningScene(), next);
    runner().stepFrames(3);
    // Two runs from the first frames and one from the third tick, whose hooks had run before the
    // action replaced the scene. The three frames after it add none.
    EXPECT_EQ(hookRuns, 3);
    // Only the rounds of the tick in which it was replaced, which ran before the call.
    EXPECT_EQ(actionRuns, actionsBefore + 4);
}

TEST_F(StageLifeTest, ReplacingTheSceneFromAButtonHandlerRoutesNothingMoreToTheOldOne)
{
    Tracked* old = nullptr;
    stage().replaceScene(countedScene(old));
    picture("home.png", 100, 100);
    int layerTouches = 0;
    TouchHandlers handlers;
    handlers.ended = [&](const std::vector<Touch>&) { ++layerTouches; };
    // The layer listens for ended touches itself, so the second touch of the batch would be
    // counted here if routing went on after the button's handler.
    old->setTouchHandlers(handlers);
    Menu* menu = old->add(Menu::create());
    menu->addButton(Button::create("home.png", "home.png",
                                   [&](Button* b) {
                                       stage().replaceScene(std::make_unique<Scene>());
                                       b->setPosition(0, 0); // the button outlives its handler
                                   }))
        ->setPosition(100, 100);

    runner().stepFrames(1);
    runner().touchDown(100, 100);
    // One batch: the first touch ends on the button, the second would go to the old layer.
    stage().dispatchTouches(TouchPhase::Ended, {Touch{0, {100, 100}}, Touch{9, {500, 500}}});
    // Checked before another frame is stepped: the old scene is destroyed by the end of the
    // dispatch and does not wait for a tick.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(layerTouches, 0);
    runner().stepFrames(2);
    // The single run comes from the frame stepped before the touch. The two frames after the
    // replacement belong to the new scene.
    EXPECT_EQ(hookRuns, 1);
}

TEST_F(StageLifeTest, ReplacingTheSceneFromAHookStopsTheRestOfThatTick)
{
    Tracked* old = nullptr;
    stage().replaceScene(countedScene(old));
    bool laterHook = false;
    // A child's hook comes after its parent's, so this one is still due when the layer's hook
    // replaces the scene.
    old->add(std::make_unique<Node>())->setUpdateHook([&](float) { laterHook = true; });
    // Takes the place of the counting hook from countedScene, which is why this test checks
    // actionRuns and not hookRuns. Actions follow hooks within a tick, so a count of zero shows
    // that the whole action phase was dropped for the old scene.
    old->setUpdateHook([&](float) { stage().replaceScene(std::make_unique<Scene>()); });
    runner().stepFrames(1);
    EXPECT_FALSE(laterHook);
    EXPECT_EQ(actionRuns, 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(StageLifeTest, ReplacedOutsideAnyTickTheOldSceneDiesBeforeTheNextFrameRuns)
{
    Tracked* old = nullptr;
    stage().replaceScene(countedScene(old));
    stage().replaceScene(std::make_unique<Scene>());
    // With no tick running, the replaced scene is kept until the next step begins, and is gone
    // before any of its hooks could run.
    EXPECT_EQ(destroyed, 0);
    runner().stepFrames(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(hookRuns, 0);
}

TEST_F(StageLifeTest, NodeRemovingItselfFromItsOwnCallbackStopsAtOnce)
{
    auto* layer = scene().add(std::make_unique<Tracked>(destroyed));
    Node* self = layer;
    bool afterRemoval = false;
    int hooks = 0;
    auto* child = layer->add(std::make_unique<Node>());
    child->setUpdateHook([&](float) { ++hooks; });
    bool childAction = false;
    // Due at 0.2 s, which is frame 5 (5/24 is about 0.208 s). The test steps on to frame 8, so the
    // action would have shown up had it survived its parent.
    child->runAction(sequence(delay(0.2f), call([&] { childAction = true; })));
    // The removal sits in the middle of a sequence, so the step after it tests whether the running
    // sequence is cut short. Two frames give 0.083 s and three give 0.125 s, so the 0.1 s delay
    // ends in frame 3.
    layer->runAction(sequence(delay(0.1f), call([&] { self->removeFromParent(); }),
                              call([&] { afterRemoval = true; })));
    // A second action due in the same frame as the removal, but later in order: it must be dropped
    // too, not only the sequence that did the removing.
    layer->runAction(sequence(delay(0.1f), call([&] { afterRemoval = true; })));

    runner().stepFrames(3); // the removal happens in frame 3
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(afterRemoval);
    int hooksAtRemoval = hooks;
    runner().stepFrames(5);
    EXPECT_EQ(hooks, hooksAtRemoval);
    EXPECT_FALSE(childAction);
    EXPECT_EQ(scene().childCount(), 0u);
}

// Subtrees without hooks are skipped by the tick; every way a hook enters or leaves a subtree
// must keep it found.
TEST_F(StageLifeTest, HooksDeepInTheTreeRunHoweverTheirSubtreeWasBuilt)
{
    std::vector<std::string> runs;
    auto record = [&runs](const char* name) {
        return [&runs, name](float) { runs.push_back(name); };
    };

    // A branch built off the tree, hooks two levels down, then attached.
    auto branch = std::make_unique<Node>();
    Node* middle = branch->add(std::make_unique<Node>());
    Node* leaf = middle->add(std::make_unique<Node>());
    leaf->setUpdateHook(record("leaf"));
    Node* attached = scene().add(std::move(branch));
    // A hook set on a node already in the tree, under a hookless sibling subtree.
    scene().add(std::make_unique<Node>())->add(std::make_unique<Node>());
    // This node hangs two levels down and gets its hook only after it was attached, the reverse of
    // the branch above, where the hook was there first.
    Node* later = scene().add(std::make_unique<Node>())->add(std::make_unique<Node>());
    later->setUpdateHook(record("later"));
    runner().stepFrames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"leaf", "later"}));

    // A hook that replaces itself keeps running as the new one; one that clears itself stops.
    runs.clear();
    // The new hook is set while the old one is still running and must wait for the next tick.
    // Three frames therefore give one "leaf once" and two "leaf replaced".
    leaf->setUpdateHook([&runs, leaf, record](float) {
        runs.push_back("leaf once");
        leaf->setUpdateHook(record("leaf replaced"));
    });
    later->setUpdateHook([&runs, later](float) {
        runs.push_back("later once");
        later->clearUpdateHook();
    });
    runner().stepFrames(3);
    EXPECT_EQ(runs, (std::vector<std::string>{"leaf once", "later once", "leaf replaced",
                                              "leaf replaced"}));

    // A removed subtree's hooks go with it; a branch added under a hooked node brings its own.
    runs.clear();
    // Sets a hook above one that is already there. The first frame shows the parent running before
    // the leaf, and the parent then clearing only its own hook.
    attached->setUpdateHook([&](float) {
        runs.push_back("mover");
        attached->clearUpdateHook();
    });
    runner().stepFrames(1);
    // Takes the leaf out along with its parent, so the next frame adds nothing to the list.
    // Neither pointer is used after this.
    middle->removeFromParent();
    runner().stepFrames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"mover", "leaf replaced"}));
    auto fresh = std::make_unique<Node>();
    fresh->add(std::make_unique<Node>())->setUpdateHook(record("fresh"));
    later->add(std::move(fresh));
    // This hook is set after the child's, yet it runs first: the order follows the tree and not
    // the time of setting.
    later->setUpdateHook(record("later again"));
    runs.clear();
    runner().stepFrames(1);
    EXPECT_EQ(runs, (std::vector<std::string>{"later again", "fresh"}));
}

TEST_F(StageLifeTest, SiblingRemovedByAnEarlierHookRunsNoMore)
{
    std::vector<std::string> order;
    Node* second = nullptr;
    auto* first = scene().add(std::make_unique<Node>());
    second = scene().add(std::make_unique<Tracked>(destroyed));
    first->setUpdateHook([&](float) {
        order.push_back("first");
        // The hook runs again in the second frame, when the sibling is already gone. The cleared
        // pointer keeps it from removing the node twice.
        if (second != nullptr) {
            scene().removeChild(second);
            second = nullptr;
        }
    });
    second->setUpdateHook([&](float) { order.push_back("second"); });
    // Also its action, which would otherwise run later in the same tick.
    second->runAction(call([&] { order.push_back("second action"); }));
    runner().stepFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first"}));
    EXPECT_EQ(destroyed, 1);
}

TEST_F(StageLifeTest, HooksRunBeforeActionsAndNewOnesWaitForTheNextTick)
{
    std::vector<std::string> order;
    auto* node = scene().add(std::make_unique<Node>());
    node->runAction(
        repeatForever(sequence(delay(0.01f), call([&] { order.push_back("action"); }))));
    node->setUpdateHook([&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 24);
        order.push_back("hook");
        // True only in the first tick, when the hook has just pushed the first entry, so one child
        // is added. That child is below the node being visited, yet its hook first runs in the
        // second tick, right after its parent's.
        if (order.size() == 1) {
            node->add(std::make_unique<Node>())->setUpdateHook([&](float) {
                order.push_back("new hook");
            });
        }
    });
    runner().stepFrames(2);
    EXPECT_EQ(order,
              (std::vector<std::string>{"hook", "action", "action", "action", "action", "hook",
                                        "new hook", "action", "action", "action", "action"}));
}

TEST_F(StageLifeTest, HookThatClearsItselfRunsOnceAndAReplacementRunsNextTick)
{
    auto* node = scene().add(std::make_unique<Node>());
    int a = 0;
    int b = 0;
    node->setUpdateHook([&](float) {
        ++a;
        // The inner hook refers to the test's own variables and not to the outer closure, so it
        // stays valid after the outer hook has been replaced. Frame 1 runs the outer hook, frame 2
        // the inner one, and frames 3 and 4 run nothing.
        node->setUpdateHook([&](float) {
            ++b;
            node->clearUpdateHook();
        });
    });
    runner().stepFrames(4);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(FrameLoopTest, FirstStepAndTheStepAfterAStartAreOneInterval)
{
    FrameLoop loop;
    loop.setInterval(1.0 / 24);
    EXPECT_DOUBLE_EQ(loop.nextStep(100.0), 1.0 / 24);
    // Between two calls the step is the real difference of the clock values. The comparison allows
    // for the rounding of that subtraction.
    EXPECT_NEAR(loop.nextStep(100.05), 0.05, 1e-9);
    loop.stop();
    EXPECT_FALSE(loop.running());
    loop.start(); // ten minutes in the background
    // Without forgetting the last clock value, this step would be 599.95 s and every delay would
    // run out at once.
    EXPECT_DOUBLE_EQ(loop.nextStep(700.0), 1.0 / 24);
    EXPECT_NEAR(loop.nextStep(700.04), 0.04, 1e-9);
}

TEST_F(StageLifeTest, StoppedLoopTicksNothingAndTimeResumesAfterStart)
{
    int hooks = 0;
    scene().setUpdateHook([&](float) { ++hooks; });
    runner().stepFrames(2);
    stage().loop().stop();
    runner().stepFrames(5);
    EXPECT_EQ(hooks, 2);
    // The five frames asked for while the loop was stopped are not counted. Stage time is checked
    // below as 3/24 s for the same reason.
    EXPECT_EQ(stage().frame(), 2);
    stage().loop().start();
    runner().stepFrames(1);
    EXPECT_EQ(hooks, 3);
    EXPECT_DOUBLE_EQ(stage().time(), 3.0 / 24);
}

TEST_F(StageLifeTest, StepSecondsRunsTheFramesItTakesForTheTimeToPass)
{
    // Seconds, frames at 1/24 s: a whole number of frames within rounding counts exactly.
    for (auto [seconds, frames] : {std::pair{0.75, 18L}, {0.76, 19L}, {0.01, 1L}, {0.0, 0L}}) {
        // Partial frames round up: 0.76 s is 18.24 frames, so 19 are run, while 0.75 s is exactly
        // 18. Each case counts from the current frame because the stage is shared by the whole
        // list.
        long before = stage().frame();
        runner().stepSeconds(seconds);
        EXPECT_EQ(stage().frame() - before, frames) << seconds;
    }
}

TEST_F(StageLifeTest, AudioCallsAreLoggedWithStageTimeAndNamedAsTheGameNamedThem)
{
    // A device that writes down the paths it is handed.
    struct Recorder : AudioDevice {
        std::vector<std::string>* paths;
        void playEffect(const std::string& p) override { paths->push_back("effect " + p); }
        void playMusic(const std::string& p, bool loop) override
        {
            paths->push_back("music " + p + (loop ? " loop" : ""));
        }
        void stopMusic() override { paths->push_back("stop"); }
    };
    std::vector<std::string> paths;
    auto device = std::make_unique<Recorder>();
    device->paths = &paths;
    // The stage takes the device over, so the test keeps its own list and reads the calls from
    // there.
    stage().audio().setDevice(std::move(device));

    runner().stepFrames(3);
    stage().audio().playEffect("ef_click.mp3");
    stage().audio().playMusic("mainmenu.mp3", true);
    stage().audio().stopMusic();

    const auto& log = runner().audioLog();
    ASSERT_EQ(log.size(), 3u);
    // The log and the device get different names for one sound: the log keeps the bare name the
    // caller used, the device gets the path from assetPath. Three frames have passed, hence 3/24
    // s.
    EXPECT_DOUBLE_EQ(log[0].time, 3.0 / 24);
    EXPECT_EQ(log[0].file, "ef_click.mp3");
    EXPECT_EQ(log[1].channel, AudioEvent::Channel::Music);
    EXPECT_TRUE(log[1].loop);
    EXPECT_EQ(log[2].op, AudioEvent::Op::Stop);
    EXPECT_EQ(log[2].file, "");
    EXPECT_EQ(paths,
              (std::vector<std::string>{"effect " + assetPath("ef_click.mp3"),
                                        "music " + assetPath("mainmenu.mp3") + " loop", "stop"}));
}

TEST(StorageTest, WritableDirPrefersOverrideThenEnvironmentAndIsCreated)
{
    // The process id keeps test processes that run at the same time out of each other's folders.
    auto base =
        std::filesystem::temp_directory_path() / ("shoal-storage-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    ::unsetenv("SHOAL_DATA_DIR");
    setWritableDir("");
    EXPECT_EQ(writableDir(), (base / "xdg" / "shoal").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(base / "xdg" / "shoal"));

    ::setenv("SHOAL_DATA_DIR", (base / "env").c_str(), 1);
    // The variable is picked up without another setWritableDir call, so the environment is read on
    // each request. Its value is used as it stands, whereas the XDG folder gets "shoal" added.
    EXPECT_EQ(writableDir(), (base / "env").string() + "/");

    setWritableDir((base / "flag" / "deep").string());
    EXPECT_EQ(writableDir(), (base / "flag" / "deep").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(base / "flag" / "deep"));

    setWritableDir("");
    ::unsetenv("SHOAL_DATA_DIR");
    // A relative XDG_DATA_HOME would move with the working folder: it is ignored.
    const char* home = std::getenv("HOME");
    // Copied before HOME is changed, since a later setenv may invalidate the text getenv returned.
    // After that the pointer serves only to tell whether HOME was set.
    const std::string keptHome = home ? home : "";
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    ::setenv("HOME", base.c_str(), 1);
    EXPECT_EQ(writableDir(), (base / ".local/share/shoal").string() + "/");
    // Without HOME (or with a relative one) the account's own entry names the home folder.
    for (const bool unset : {true, false}) {
        if (unset)
            ::unsetenv("HOME");
        else
            ::setenv("HOME", "not/absolute", 1);
        EXPECT_EQ(homeDir(), ::getpwuid(::getuid())->pw_dir);
        // A search from the end that may start only at position 0 is a test for a prefix: the
        // folder must lie below the account's home.
        EXPECT_EQ(writableDir().rfind(homeDir() + "/", 0), 0u) << writableDir();
    }
    if (home)
        ::setenv("HOME", keptHome.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(base);
}
