#include "board/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Replays and balance tables were made with the C library's generator; the stream must give
// the very same numbers, seeds beyond 32 bits and negative ones included.
TEST(Rand48, GivesTheCLibrarysNumbersForEverySeed)
{
    for (long seed : {0L, 1L, 4711L, 1700000000L, -1L, -123456789L, 0x1234567890ABL}) {
        srand48(seed);
        rules::Rand48 random(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(random.next(), lrand48()) << "seed " << seed << " draw " << i;
        }
    }
}

// A game run before anything seeded the generator (a script without a menu) starts from the
// state a new process has, which is not the state of seed 0.
TEST(Rand48, NeverSeededStartsFromTheZeroState)
{
    unsigned short zero[3] = {0, 0, 0};
    seed48(zero);
    rules::Rand48 random;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(random.next(), lrand48()) << "draw " << i;
    }
    EXPECT_NE(rules::Rand48{}.next(), rules::Rand48(0).next());
}

TEST(Rand48, StreamsAreIndependentAndReseedingRestarts)
{
    rules::Rand48 a(99);
    rules::Rand48 b(99);
    const long first = a.next();
    a.next();
    EXPECT_EQ(b.next(), first) << "drawing from one stream moved the other";
    a.seed(99);
    EXPECT_EQ(a, rules::Rand48(99));
    EXPECT_EQ(a.next(), first);
}

} // namespace
