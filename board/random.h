#pragma once

#include <array>

// The board's one source of chance: the C library's lrand48 generator, drawn through nrand48
// on a state this object keeps, so that each game owns its stream and two games never share
// one. Seeding with seed() gives what srand48 gives, next() what lrand48 then returns, and a
// stream never seeded starts where an unseeded process starts.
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
    // The 48 bits as nrand48 keeps them: low 16 bits first.
    std::array<unsigned short, 3> state_{};
};

} // namespace rules
