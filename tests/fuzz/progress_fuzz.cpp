// The progress file reader on any bytes: it never fails on them, takes the bytes it covers
// exactly as they are (a save writes them back unchanged), leaves the rest of the records
// alone, and the total for the leaderboard stays within 0 to 3 per level.

#include "platform/core/storage.h"
#include "shell/progress.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Records no start state looks like, so a field the reader should have left shows.
void fillMarkers()
{
    for (int i = 0; i < kLevelCount; ++i) {
        g_level_info()[i] = {-7 - i, static_cast<std::uint8_t>(0xA0 + i), -1000 - i};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::setWritableDir(fuzz::scratchDir());
    fillMarkers();
    const ProgressImage before = progressFileImage();
    fuzz::writeInput(gameInfoPath(), data, size);

    if (!loadGameInfo()) {
        std::abort();
    }
    const ProgressImage after = progressFileImage();
    const std::size_t covered = size < after.size() ? size : after.size();
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != (i < covered ? data[i] : before[i])) {
            std::abort();
        }
    }
    const int total = totalRating();
    if (total < 0 || total > kLevelCount * kMaxRating) {
        std::abort();
    }
    return 0;
}
