#include "app/desktop_host.h"

#include "platform/core/stage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stage is shared by the whole program, so anything an earlier test left goes first
        // and the new scene follows.
        platform::Stage::get().reset();
        platform::Stage::get().runScene(std::make_unique<platform::Scene>());
    }
    void TearDown() override { platform::Stage::get().reset(); }

    shoal::DesktopHost::ShowNotice recording()
    {
        return [this](const std::string& text) { notices.push_back(text); };
    }

    // Frames until the host has no helper left, as the running scene would tick them.
    static void framesUntilHelpersEnd(const shoal::DesktopHost& host)
    {
        // The sleep gives the child process real time, which the simulated tick does not. The
        // limit of 500 rounds, at least 5 seconds, turns a hung helper into a failed check instead
        // of a stuck test.
        for (int i = 0; i < 500 && host.runningHelpers() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            platform::Stage::get().tick(1.0 / 24.0);
        }
    }

    std::vector<std::string> notices;
};

TEST_F(DesktopHostTest, RateOpensTheGamesPageInTheSoftwareCentre)
{
    const std::vector<std::string> command = shoal::DesktopHost::defaultRateCommand();
    EXPECT_EQ(command, (std::vector<std::string>{"xdg-open", "appstream://net.shoalgame.Shoal"}));
}

// The helper runs beside the frame loop: the call returns while it still runs, and the frames
// after it learn how it ended.
TEST_F(DesktopHostTest, RateNeverWaitsForItsHelper)
{
    shoal::DesktopHost host(recording(), {"sleep", "0.3"});
    host.callStatic("onRate", "()V", std::nullopt);
    EXPECT_EQ(host.runningHelpers(), 1u);
    EXPECT_TRUE(notices.empty());
    framesUntilHelpersEnd(host);
    EXPECT_EQ(host.runningHelpers(), 0u);
    EXPECT_TRUE(notices.empty()) << "a helper that opened the page needs no notice";
}

TEST_F(DesktopHostTest, NoticeWhenNothingOpensThePage)
{
    const std::vector<std::vector<std::string>> failing = {
        {"false"},                               // the helper finds no handler
        {"/nonexistent/shoal-test-helper", "x"}, // no helper at all
    };
    for (const auto& command : failing) {
        // Both rounds share one list, so without this the second would count two notices.
        notices.clear();
        shoal::DesktopHost host(recording(), command);
        host.callStatic("onRate", "()V", std::nullopt);
        framesUntilHelpersEnd(host);
        // This has to stop the test on failure, because front() on an empty vector is undefined.
        ASSERT_EQ(notices.size(), 1u) << command.front();
        EXPECT_EQ(notices.front(), shoal::DesktopHost::kNoSoftwareCentre);
    }
}

// The game opens its leaderboard itself; the desktop has nothing to add to it or to the calls
// without a service.
TEST_F(DesktopHostTest, OnlyRatingStartsAHelper)
{
    shoal::DesktopHost host(recording(), {"sleep", "5"});
    host.callStatic("onSubmitScore", "(I)V", 12);
    host.callStatic("loadFullAds", "()V", std::nullopt);
    host.callStatic("onLeaderboard", "()V", std::nullopt);
    EXPECT_EQ(host.runningHelpers(), 0u);
    EXPECT_TRUE(notices.empty());
}

} // namespace
