#include "shell/progress.h"

#include "platform/core/storage.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

LEVEL_INFO g_level_info[kLevelCount];

namespace {
constexpr std::size_t kRecordBytes = 9;
constexpr std::size_t kRatingOffset = 0;
constexpr std::size_t kUnlockedOffset = 4;
constexpr std::size_t kScoreOffset = 5;

using FileImage = std::array<unsigned char, kProgressFileBytes>;

void putLittleEndian(unsigned char* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) {
        out[k] = static_cast<unsigned char>(bits >> (8 * k));
    }
}

// Only the bytes that the file holds replace the field's bytes; a field cut off by the end
// of the file keeps the rest of what it had.
void takeLittleEndian(std::int32_t& field, const unsigned char* in, std::size_t available)
{
    auto bits = static_cast<std::uint32_t>(field);
    for (std::size_t k = 0; k < 4 && k < available; ++k) {
        bits &= ~(0xFFu << (8 * k));
        bits |= static_cast<std::uint32_t>(in[k]) << (8 * k);
    }
    field = static_cast<std::int32_t>(bits);
}

FileImage encode()
{
    FileImage image{};
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        unsigned char* record = image.data() + kRecordBytes * i;
        putLittleEndian(record + kRatingOffset, g_level_info[i].rating);
        record[kUnlockedOffset] = g_level_info[i].unlocked;
        putLittleEndian(record + kScoreOffset, g_level_info[i].levelScore);
    }
    return image;
}

void decode(const FileImage& image, std::size_t length)
{
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        const std::size_t start = kRecordBytes * i;
        if (start >= length) {
            return;
        }
        const std::size_t covered = length - start;
        const unsigned char* record = image.data() + start;
        takeLittleEndian(g_level_info[i].rating, record + kRatingOffset, covered);
        if (covered > kUnlockedOffset) {
            g_level_info[i].unlocked = record[kUnlockedOffset];
        }
        if (covered > kScoreOffset) {
            takeLittleEndian(g_level_info[i].levelScore, record + kScoreOffset,
                             covered - kScoreOffset);
        }
    }
}

bool writeAll(int fd, const unsigned char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself survive a power loss. A folder that cannot be opened or synced
// leaves the new file in place all the same, so there is nothing to undo.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

// The whole image goes to a file beside the real one and replaces it by a rename only once it
// is on disk, so a crash at any moment leaves either the old file or the new one, never a part.
// The temporary file is named for this process: a second copy of the game on the same folder
// writes its own, and never renames a file that the other is still writing.
bool replaceFile(const std::string& path, const FileImage& image)
{
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, image.data(), image.size());
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}
} // namespace

LEVEL_INFO* getLevelInfo()
{
    return g_level_info;
}

void initLevel_Info()
{
    for (LEVEL_INFO& info : g_level_info) {
        info = LEVEL_INFO{};
    }
    g_level_info[0].unlocked = 1;
}

std::string gameInfoPath()
{
    return platform::writableDir() + "\\gameInfo.txt";
}

bool loadGameInfo()
{
    std::FILE* file = std::fopen(gameInfoPath().c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    FileImage image{};
    const std::size_t length = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    decode(image, length);
    return true;
}

void writeGameInfo()
{
    const std::string folder = platform::writableDir();
    if (replaceFile(gameInfoPath(), encode())) {
        syncFolder(folder);
    }
}
