// The desktop host on a running game screen: the trophy and the star do what the desktop can.

#include "screen_fixture.h"

#include "app/desktop_host.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"

#include <chrono>
#include <thread>

class DesktopScreen : public GameScreenTest {
protected:
    void SetUp() override
    {
        GameScreenTest::SetUp();
        // A rating helper that finds nothing to open, as on a desktop without a software centre.
        host::setBridge(std::make_unique<shoal::DesktopHost>(
            [this](const std::string& text) { game->showNotice(text); },
            std::vector<std::string>{"false"}));
        play();
    }
    void TearDown() override
    {
        host::setBridge(nullptr);
        GameScreenTest::TearDown();
    }
};

TEST_F(DesktopScreen, TrophyOpensTheLeaderboard)
{
    const platform::Vec2 at = centreOf(probe().nodes().leaderboardButton);
    runner.tap(at.x, at.y);
    runner.stepFrames(1);
    // The tap goes out to the host as onLeaderboard and comes back as a panel open on this screen,
    // so both ends are checked.
    EXPECT_TRUE(game->leaderboardOpen());
    EXPECT_EQ(hostCallCount("onLeaderboard"), 1);
}

TEST_F(DesktopScreen, StarWithNothingToOpenTheRatingShowsANoticeForAWhile)
{
    const platform::Vec2 at = centreOf(probe().nodes().rateButton);
    runner.tap(at.x, at.y);
    platform::Label* notice = nullptr;
    for (int i = 0; i < 500 && notice == nullptr; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runner.stepFrames(1);
        notice = probe().nodes().noticeLabel;
    }
    ASSERT_NE(notice, nullptr) << "no notice within five seconds";
    EXPECT_TRUE(notice->visible());
    EXPECT_EQ(notice->text(), shoal::DesktopHost::kNoSoftwareCentre);
    // On a plate that holds the whole line.
    ASSERT_EQ(notice->children().size(), 1u);
    // In the label's own units: its text spans (0, 0) to its content size.
    const platform::Size text = notice->contentSize();
    const platform::Rect words{0, 0, text.width, text.height};
    const platform::Rect plate = notice->children().front()->boundingBox();
    EXPECT_LT(plate.minX(), words.minX());
    EXPECT_GT(plate.maxX(), words.maxX());
    EXPECT_LE(plate.minY(), words.minY());
    EXPECT_GE(plate.maxY(), words.maxY());
    // The sentence is wider than the screen at the notice's letters: it shrinks to fit whole.
    const platform::Rect onScreen = notice->children().front()->boundingBox();
    const platform::Vec2 left = notice->toWorld({onScreen.minX(), 0});
    const platform::Vec2 right = notice->toWorld({onScreen.maxX(), 0});
    EXPECT_GE(left.x, 0);
    EXPECT_LE(right.x, runner.stage().screenSize().width);
    runner.stepSeconds(2.6);
    EXPECT_FALSE(notice->visible());
    EXPECT_EQ(hostCallCount("onRate"), 1);
}
