#include "board/random.h"

namespace rules {

namespace {
// The library's default multiplier and addend, which nothing in the game changes.
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kAddend = 0xBULL;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
} // namespace

void Rand48::seed(long seed)
{
    state_ = ((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

long Rand48::next()
{
    state_ = (kMultiplier * state_ + kAddend) & kMask;
    return static_cast<long>(state_ >> 17);
}

} // namespace rules
