/*
 * Pins picture names built from plain decimal numbers: the zero in the name is fixed text, not
 * padding, so 10 gives splash_mark_010.png and not splash_mark_10.png.
 */
#include "shell/asset_names.h"

#include <gtest/gtest.h>

namespace {
TEST(AssetNames, NumbersGoIntoTheNamesAsTheyStand)
{
    EXPECT_EQ(fishFrameName("american sole-", 3), "american sole-3.png");
    EXPECT_EQ(fishFrameName("SKULL-", 1), "SKULL-1.png");
    EXPECT_EQ(digitPictureName(0), "num_00.png");
    EXPECT_EQ(digitPictureName(9), "num_09.png");
    EXPECT_EQ(splashMarkName(1), "splash_mark_01.png");
    EXPECT_EQ(splashMarkName(10), "splash_mark_010.png");
    EXPECT_EQ(crabFrameName(2), "crab_02.png");
    EXPECT_EQ(crabFrameName(12), "crab_012.png");
}
} // namespace
