#include "shell/scaling.h"

#include <gtest/gtest.h>

namespace {
// Taken while the program starts, before any test can have recorded a screen.
const float rateXBeforeSplash = getScaleRateX(320);
const float rateYBeforeSplash = getScaleRateY(568);

TEST(Scaling, EverythingIsZeroBeforeTheScreenIsRecorded)
{
    EXPECT_EQ(rateXBeforeSplash, 0.0f);
    EXPECT_EQ(rateYBeforeSplash, 0.0f);
}

TEST(Scaling, FullHdPortraitScreen)
{
    setScreenWidth(1080);
    setScreenHeight(1920);
    setScaleValX(1080);
    setScaleValY(1920);

    EXPECT_EQ(getScreenWidth(), 1080);
    EXPECT_EQ(getScreenHeight(), 1920);
    EXPECT_EQ(getScaleValX(), 1.6875f);
    EXPECT_EQ(getScaleValY(), static_cast<float>(1920 / 1136.0));
    EXPECT_NEAR(getScaleValY(), 1.69014084, 1e-7);
    EXPECT_EQ(getScaleRateX(320), 540.0f);
    EXPECT_EQ(getScaleRateY(568), 960.0f);
    EXPECT_EQ(getScaleRateX(0), 0.0f);
    EXPECT_EQ(getScaleRateY(1136), 1920.0f);
}

// The product is rounded to float before the division; carrying it in double gives the
// neighbouring float for these inputs, and the layouts would move against the original.
TEST(Scaling, ProductIsRoundedToFloatBeforeTheDivision)
{
    setScreenWidth(1080);
    setScreenHeight(1920);
    EXPECT_EQ(getScaleRateX(0.01f), 0x1.147ae2p-6f); // in double throughout: 0x1.147aep-6
    EXPECT_EQ(getScaleRateX(0.03f), 0x1.9eb85p-5f);  // 0x1.9eb852p-5
    EXPECT_EQ(getScaleRateY(0.03f), 0x1.9f5e76p-5f); // 0x1.9f5e78p-5
    EXPECT_EQ(getScaleRateY(0.3f), 0x1.039b0ap-1f);  // 0x1.039b0cp-1
}
} // namespace
