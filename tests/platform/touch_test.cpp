/*
 * Drives taps and raw touch batches through the stage and checks who gets them: a menu button or
 * the layer beneath. The fixture leaves two traces, the names of buttons whose handler ran and one
 * text line per batch that reached the layer, and the tests compare both. A touch that begins on a
 * visible button belongs to that button until it ends, so nothing of it may show in the layer's
 * trace. Touches made through the runner carry id 0, while tests that need several fingers or a
 * cancel dispatch to the stage with ids of their own.
 */
#include "fixture.h"

#include "platform/core/menu.h"

#include <string>
#include <vector>

using namespace platform;
using testing_platform::StageTest;

namespace {

// A layer with a listener that writes down every batch it gets, and a menu with buttons.
class TouchTest : public StageTest {
protected:
    // The menu sits at z 50 inside the layer, which leaves room for a test to add a second menu
    // below it (23) or above it (60).
    void SetUp() override
    {
        StageTest::SetUp();
        picture("btn.png", 100, 50);
        picture("btn_down.png", 100, 50);
        layer = scene().add(std::make_unique<Layer>());
        TouchHandlers handlers;
        handlers.began = [this](const std::vector<Touch>& t) { record("began", t); };
        handlers.moved = [this](const std::vector<Touch>& t) { record("moved", t); };
        handlers.ended = [this](const std::vector<Touch>& t) { record("ended", t); };
        handlers.cancelled = [this](const std::vector<Touch>& t) { record("cancelled", t); };
        layer->setTouchHandlers(std::move(handlers));
        menu = layer->add(Menu::create(), 50);
    }

    // Without `into` the button goes to the fixture's menu. The handler captures `name` by value
    // because it runs long after this call has returned.
    Button* button(const std::string& name, Vec2 at, Menu* into = nullptr, int z = 0)
    {
        Button* b =
            (into != nullptr ? into : menu)
                ->addButton(Button::create("btn.png", "btn_down.png",
                                           [this, name](Button*) { pressed.push_back(name); }),
                            z);
        b->setPosition(at);
        return b;
    }

    // One line per batch, not per touch, so the trace also shows the grouping: a began batch with
    // ids 1 and 4 becomes "began 1 4".
    void record(const char* phase, const std::vector<Touch>& touches)
    {
        std::string line = phase;
        for (const Touch& t : touches) {
            // Two appends, not `" " + to_string(...)`: GCC 12 at -O3 warns a false -Wrestrict
            // inside that operator+.
            line += ' ';
            line += std::to_string(t.id);
        }
        layerSaw.push_back(line);
    }

    // Both pointers only observe; the scene tree owns the nodes. `menu` dangles once a test has
    // removed it and stepped a frame.
    Layer* layer = nullptr;
    Menu* menu = nullptr;
    std::vector<std::string> pressed;
    std::vector<std::string> layerSaw;
};

} // namespace

TEST_F(TouchTest, VisibleButtonTakesItsTouchFromBeganToEnded)
{
    // The 100 x 50 picture is centred on (200, 300), so the button covers x 150 to 250 and y 275
    // to 325. (210, 310) and (240, 320) are inside, (400, 400) is outside.
    Button* play = button("play", {200, 300});
    runner().touchDown(210, 310);
    EXPECT_TRUE(play->isPressed());
    EXPECT_EQ(runner().drawnNames(), std::vector<std::string>{"btn_down.png"});
    runner().touchMove(400, 400); // off the button: the normal face again, still its touch
    EXPECT_FALSE(play->isPressed());
    runner().touchMove(240, 320);
    EXPECT_TRUE(play->isPressed());
    runner().touchUp(240, 320);

    EXPECT_FALSE(play->isPressed());
    EXPECT_EQ(pressed, std::vector<std::string>{"play"});
    // Even the move to (400, 400) must not leak to the layer.
    EXPECT_TRUE(layerSaw.empty());
}

TEST_F(TouchTest, ReleaseOutsideOrCancelCallsNoHandler)
{
    Button* play = button("play", {200, 300});
    runner().touchDown(200, 300);
    runner().touchUp(500, 500);
    // The cancel comes at the button's own centre, so only the phase can be what keeps the handler
    // from running.
    stage().dispatchTouches(TouchPhase::Began, {Touch{3, {200, 300}}});
    stage().dispatchTouches(TouchPhase::Cancelled, {Touch{3, {200, 300}}});

    EXPECT_TRUE(pressed.empty());
    EXPECT_FALSE(play->isPressed());
    EXPECT_TRUE(layerSaw.empty());
}

TEST_F(TouchTest, HiddenButtonOrHiddenMenuTakesNothing)
{
    Button* resume = button("resume", {200, 300});
    resume->setVisible(false);
    runner().tap(200, 300);
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(layerSaw, (std::vector<std::string>{"began 0", "ended 0"}));

    resume->setVisible(true);
    // The button itself is visible again here, so the menu's flag alone has to take it out of
    // play.
    menu->setVisible(false);
    layerSaw.clear();
    runner().tap(200, 300);
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(layerSaw, (std::vector<std::string>{"began 0", "ended 0"}));
}

TEST_F(TouchTest, TopmostMenuWinsThenLaterButtonOfEqualZ)
{
    button("low-first", {200, 300});
    button("low-second", {200, 300});
    Menu* upper = layer->add(Menu::create(), 60);
    button("upper", {200, 300}, upper);
    runner().tap(200, 300);
    upper->setVisible(false);
    runner().tap(200, 300);
    EXPECT_EQ(pressed, (std::vector<std::string>{"upper", "low-second"}));
}

TEST_F(TouchTest, UnclaimedTouchesOfABatchReachTheLayerTogether)
{
    button("play", {200, 300});
    stage().dispatchTouches(TouchPhase::Began,
                            {Touch{1, {10, 10}}, Touch{2, {200, 300}}, Touch{4, {20, 20}}});
    stage().dispatchTouches(TouchPhase::Moved,
                            {Touch{1, {11, 11}}, Touch{2, {201, 301}}, Touch{4, {21, 21}}});
    // Touch 2 belongs to the button, so this batch adds no line to the layer's trace, and the
    // button fires while touches 1 and 4 are still down.
    stage().dispatchTouches(TouchPhase::Ended, {Touch{2, {201, 301}}});
    stage().dispatchTouches(TouchPhase::Ended, {Touch{1, {11, 11}}, Touch{4, {21, 21}}});
    EXPECT_EQ(layerSaw, (std::vector<std::string>{"began 1 4", "moved 1 4", "ended 1 4"}));
    EXPECT_EQ(pressed, std::vector<std::string>{"play"});
}

TEST_F(TouchTest, ButtonOnAScaledMenuHitsByItsWorldBox)
{
    Menu* drawer = layer->add(Menu::create(), 23);
    // The menu's offset and the button's place add up to (350, 50). At scale 0.5 the box spans x
    // 325 to 375; unscaled it would start at x 300 and the tap at x 320 would wrongly hit.
    drawer->setPosition(300, 0);
    Button* b = button("help", {50, 50}, drawer);
    b->setScale(0.5f);
    runner().tap(345, 45); // inside the 50 x 25 world box around (350, 50)
    runner().tap(320, 50); // left of it
    EXPECT_EQ(pressed, std::vector<std::string>{"help"});
    EXPECT_EQ(layerSaw, (std::vector<std::string>{"began 0", "ended 0"}));
}

TEST_F(TouchTest, TouchHeldOnAButtonThatIsDestroyedStaysSwallowed)
{
    button("play", {200, 300});
    runner().touchDown(200, 300);
    menu->removeFromParent();
    runner().stepFrames(1); // the menu and its button are destroyed here
    runner().touchMove(210, 300);
    runner().touchUp(210, 300);
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(layerSaw.empty());

    // The next touch starts afresh and reaches the layer.
    runner().tap(200, 300);
    EXPECT_EQ(layerSaw, (std::vector<std::string>{"began 0", "ended 0"}));
}
