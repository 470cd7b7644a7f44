#pragma once

#include <cstdint>

// The board's one source of chance: the 48-bit linear congruential stream of the C library's
// lrand48, kept in an object so that each game owns its stream and two games never share one.
// The numbers are the library's own: seeding with seed() gives what srand48 gives, next() what
// lrand48 then returns, and a stream never seeded starts where an unseeded process starts.
// The step is written out here rather than drawn through nrand48, which keeps its multiplier
// in one buffer of the library that games on two threads would both write on first use (and
// whose thread-safe form the browser's C library lacks); a test holds it to lrand48.
namespace rules {

class Rand48 {
public:
    // The state a process starts from before anything seeds it (all 48 bits zero).
    Rand48() = default;
    explicit Rand48(long seed) { this->seed(seed); }

    // As srand48: the low 32 bits of the seed become the high bits of the state, 0x330E below.
    void seed(long seed);
    // As lrand48: the next value, 0 to 2^31 - 1.
    long next();

    friend bool operator==(const Rand48&, const Rand48&) = default;

private:
    std::uint64_t state_ = 0;
};

} // namespace rules
