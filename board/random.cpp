#include "board/random.h"

#include <cstdlib>

namespace rules {

void Rand48::seed(long seed)
{
    // srand48 puts the seed's low 32 bits above the constant 0x330E.
    const auto bits = static_cast<unsigned long>(seed);
    state_ = {0x330E, static_cast<unsigned short>(bits & 0xFFFFU),
              static_cast<unsigned short>((bits >> 16) & 0xFFFFU)};
}

long Rand48::next()
{
    return ::nrand48(state_.data());
}

} // namespace rules
