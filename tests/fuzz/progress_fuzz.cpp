// The progress file reader on any bytes: it never fails on them, takes the bytes it covers
// exactly as they are (a save writes them back unchanged), leaves the rest of the records
// alone, and the total for the leaderboard stays within 0 to 3 per level.

#include "platform/core/storage.h"
#include "shell/progress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string& dataDir()
{
    static std::string dir = [] {
        // tmpfs when there is one: every input is written to a real file and read back.
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/shoal-fuzz-XXXXXX" : "/tmp/shoal-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern + "/";
    }();
    return dir;
}

void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    ::close(fd);
}

// Records no start state looks like, so a field the reader should have left shows.
void fillMarkers()
{
    for (int i = 0; i < kLevelCount; ++i) {
        g_level_info[i] = {-7 - i, static_cast<std::uint8_t>(0xA0 + i), -1000 - i};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::setWritableDir(dataDir());
    fillMarkers();
    const ProgressImage before = progressFileImage();
    writeInput(gameInfoPath(), data, size);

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
