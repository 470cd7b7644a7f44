/*
 * Pins down how the fish for a game are drawn from the catalogue. resetFishTexture picks six fish
 * with gameRandom, puts their prefixes into g_fishResetAry and reorders fishAry as it goes, so a
 * result depends on the seed and on the draws made before it. The drawing tests therefore seed the
 * generator first and look at the arrays afterwards.
 */
#include "shell/fish_catalogue.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {
std::vector<std::string> catalogue()
{
    return std::vector<std::string>(std::begin(fishAry()), std::end(fishAry()));
}

// Draws reorder an array shared by the whole program, so the session is reset on both sides of
// each test.
class FishCatalogue : public ::testing::Test {
protected:
    void SetUp() override { resetSession(); }
    void TearDown() override { resetSession(); }
};

TEST_F(FishCatalogue, StartOrderAsTheFilesAreNamed)
{
    const std::vector<std::string> start = catalogue();
    EXPECT_EQ(std::set<std::string>(start.begin(), start.end()).size(), 61u);
    struct Entry {
        int index;
        const char* prefix;
    };
    for (const Entry e : {Entry{0, "alfonsino-"}, Entry{1, "Anglerfish-"}, Entry{14, "1111-"},
                          Entry{20, "american sole-"}, Entry{22, "bicolor goat fish-"},
                          Entry{30, "comon dab-"}, Entry{40, "Lesser-electric-ray-"},
                          Entry{58, "yellow Bass-"}, Entry{59, "SKULL-"}, Entry{60, "PINATA-"}}) {
        EXPECT_EQ(start[static_cast<std::size_t>(e.index)], e.prefix);
    }
    for (const std::string& prefix : start) {
        EXPECT_EQ(prefix.back(), '-') << prefix;
    }
    EXPECT_EQ(underSeaAry[0], "underSea_01.png");
    EXPECT_EQ(underSeaAry[4], "underSea_05.png");
}

TEST_F(FishCatalogue, SetHoldsSixDifferentFishThenPinataAndSkull)
{
    const std::vector<std::string> start = catalogue();
    // Indexes 0 to 58 are the fish; SKULL- at 59 and PINATA- at 60 stay out of the draw.
    const std::set<std::string> fish(start.begin(), start.begin() + 59);
    for (long seed : {1L, 2L, 77L, 1700000000L}) {
        SCOPED_TRACE(seed);
        gameRandom().seed(seed);
        resetFishTexture(kFishAryCount);
        std::set<std::string> drawn;
        for (int i = 1; i <= 6; ++i) {
            EXPECT_TRUE(fish.count(g_fishResetAry()[i])) << g_fishResetAry()[i];
            drawn.insert(g_fishResetAry()[i]);
        }
        EXPECT_EQ(drawn.size(), 6u);
        EXPECT_EQ(g_fishResetAry()[0], "");
        EXPECT_EQ(g_fishResetAry()[7], "PINATA-");
        EXPECT_EQ(g_fishResetAry()[8], "SKULL-");
    }
}

// Draw i takes entry gameRandom().next() % (60 - i) of what is left, and the drawn fish go to the
// end of the range in the order drawn: the only order a replayed game can follow.
TEST_F(FishCatalogue, DrawsFollowTheGeneratorAndMoveEachFishToTheEndOfTheRange)
{
    std::vector<std::string> expected = catalogue();
    gameRandom().seed(20240601);
    std::vector<long> draws;
    draws.reserve(7);
    // Six numbers pick the fish; the seventh is kept to see where the generator stands afterwards.
    for (int i = 0; i < 7; ++i) {
        draws.push_back(gameRandom().next());
    }
    std::vector<std::string> expectedSet;
    for (int i = 0; i < 6; ++i) {
        // The range shrinks by one per draw, from 59 to 54, so a fish already drawn cannot come up
        // again.
        const int n = 59 - i;
        const auto b = static_cast<std::size_t>(draws[static_cast<std::size_t>(i)] % n);
        expectedSet.push_back(expected[b]);
        const std::string drawn = expected[b];
        expected.erase(expected.begin() + static_cast<long>(b));
        // After the erase, index n - 1 is the end of the current range. The first fish lands at 58
        // and the second, with n = 58, at 57, just in front of it; SKULL- and PINATA- keep their
        // places.
        expected.insert(expected.begin() + (n - 1), drawn);
    }

    gameRandom().seed(20240601);
    resetFishTexture(kFishAryCount);
    EXPECT_EQ(std::vector<std::string>(g_fishResetAry().begin() + 1, g_fishResetAry().begin() + 7),
              expectedSet);
    EXPECT_EQ(catalogue(), expected);
    // Six draws, no more: the generator goes on where they stopped.
    EXPECT_EQ(gameRandom().next(), draws[6]);
}

TEST_F(FishCatalogue, ManyDrawsKeepEveryPrefixOnceWithSkullAndPinataLast)
{
    std::vector<std::string> start = catalogue();
    std::sort(start.begin(), start.end());
    gameRandom().seed(5);
    for (int game = 0; game < 500; ++game) {
        resetFishTexture(kFishAryCount);
    }
    std::vector<std::string> now = catalogue();
    EXPECT_EQ(now[59], "SKULL-");
    EXPECT_EQ(now[60], "PINATA-");
    // Sorting both sides leaves only the content to compare, so a lost or doubled prefix would
    // show.
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, start);
}

TEST_F(FishCatalogue, SameSeedSameSetAndOrder)
{
    gameRandom().seed(99);
    resetFishTexture(kFishAryCount);
    // The second call starts from the order the first one left, so the comparison covers that too.
    resetFishTexture(kFishAryCount);
    const std::vector<std::string> order = catalogue();
    const std::vector<std::string> set(g_fishResetAry().begin(), g_fishResetAry().end());

    // Restores the start order; reseeding alone would apply the same numbers to a different
    // arrangement.
    resetSession();
    gameRandom().seed(99);
    resetFishTexture(kFishAryCount);
    resetFishTexture(kFishAryCount);
    EXPECT_EQ(catalogue(), order);
    EXPECT_EQ(std::vector<std::string>(g_fishResetAry().begin(), g_fishResetAry().end()), set);
}
} // namespace
