/*
 * Checks the four outgoing game calls from both sides: what an installed bridge receives and what
 * the call log keeps. A call is logged whether or not a bridge is set, and a bridge also gets its
 * JNI signature and optional integer. Bridge, log and stage clock are shared by the program, so
 * the fixture resets them before each test.
 */
#include "host/host.h"

#include "platform/core/stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Keeps its own copies of the texts, because a bridge is handed bare pointers. The defaulted
// comparison covers all three fields, so whole lists can be compared in order.
struct Received {
    std::string method;
    std::string signature;
    std::optional<int> arg;
    bool operator==(const Received&) const = default;
};

class RecordingBridge : public host::HostBridge {
public:
    // setBridge takes ownership of the bridge, so the results go into a vector the test keeps. No
    // call may go through the bridge once that vector is out of scope.
    explicit RecordingBridge(std::vector<Received>& out) : out_(out) {}
    void callStatic(const char* method, const char* signature, std::optional<int> arg) override
    {
        out_.push_back({method, signature, arg});
    }

private:
    std::vector<Received>& out_;
};

class HostCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log takes its times from the stage, and the expected times count from zero.
        platform::Stage::get().reset();
        host::setBridge(nullptr);
        host::clearCallLog();
    }
    void TearDown() override
    {
        host::setBridge(nullptr);
        host::clearCallLog();
    }

    // The ticks place the calls at 0, 0.5, 0.5 and 0.75 seconds, so two neighbours share a time
    // and the log must still keep their order.
    static void callAllFour()
    {
        host::loadFullAds();
        platform::Stage::get().tick(0.5);
        host::onSubmitScore(7);
        host::onLeaderboard();
        platform::Stage::get().tick(0.25);
        host::onRate();
    }
};

TEST_F(HostCalls, BridgeGetsEachCallWithItsSignatureAndArgument)
{
    std::vector<Received> received;
    host::setBridge(std::make_unique<RecordingBridge>(received));
    callAllFour();
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    host::onSubmitScore(-2147483647 - 1);

    const std::vector<Received> expected = {
        {"loadFullAds", "()V", std::nullopt},       {"onSubmitScore", "(I)V", 7},
        {"onLeaderboard", "()V", std::nullopt},     {"onRate", "()V", std::nullopt},
        {"onSubmitScore", "(I)V", -2147483647 - 1},
    };
    EXPECT_EQ(received, expected);
}

TEST_F(HostCalls, LogKeepsTimeNameAndArgumentWithOrWithoutABridge)
{
    callAllFour();

    const std::vector<host::HostCall>& log = host::callLog();
    ASSERT_EQ(log.size(), 4u);
    struct Expected {
        double time;
        const char* name;
        std::optional<int> arg;
    };
    const Expected expected[] = {{0.0, "loadFullAds", std::nullopt},
                                 {0.5, "onSubmitScore", 7},
                                 {0.5, "onLeaderboard", std::nullopt},
                                 {0.75, "onRate", std::nullopt}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(log[i].time, expected[i].time) << i;
        EXPECT_EQ(log[i].name, expected[i].name) << i;
        EXPECT_EQ(log[i].arg, expected[i].arg) << i;
    }

    host::clearCallLog();
    EXPECT_TRUE(host::callLog().empty());
}

TEST_F(HostCalls, LoggingHostPrintsEachCallAndHandsItOn)
{
    std::vector<Received> received;
    testing::internal::CaptureStdout();
    host::onRate(); // no host yet: nothing printed
    host::setBridge(
        std::make_unique<host::LoggingHost>(std::make_unique<RecordingBridge>(received)));
    callAllFour();
    host::setBridge(nullptr);
    host::onLeaderboard();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "host: loadFullAds\nhost: onSubmitScore 7\nhost: onLeaderboard\nhost: onRate\n");
    // The calls made before the host was set and after it was removed reach no bridge, which
    // leaves four here and six in the log.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[1], (Received{"onSubmitScore", "(I)V", 7}));
    // Every call is in the log, with a host or without one.
    EXPECT_EQ(host::callLog().size(), 6u);
}
} // namespace
