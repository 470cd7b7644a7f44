#include "platform/core/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The size sits in the first bytes of a PNG and, behind the metadata segments, usually in the
// first few kilobytes of a JPEG.
constexpr std::size_t kHeadBytes = std::size_t{16} * 1024;

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

unsigned bigEndian16(const std::uint8_t* p)
{
    return (unsigned(p[0]) << 8) | unsigned(p[1]);
}

bool readPngSize(const std::vector<std::uint8_t>& data, int& width, int& height)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (data.size() < 24) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (data[i] != kSignature[i]) {
            return false;
        }
    }
    // The first chunk must be IHDR: length, type, then width and height.
    if (data[12] != 'I' || data[13] != 'H' || data[14] != 'D' || data[15] != 'R') {
        return false;
    }
    const std::uint32_t w = bigEndian32(&data[16]);
    const std::uint32_t h = bigEndian32(&data[20]);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isJpeg(const std::vector<std::uint8_t>& data)
{
    return data.size() >= 4 && data[0] == 0xff && data[1] == 0xd8;
}

bool isStartOfFrame(std::uint8_t marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool readJpegSize(const std::vector<std::uint8_t>& data, int& width, int& height)
{
    if (!isJpeg(data)) {
        return false;
    }
    std::size_t pos = 2;
    while (pos + 1 < data.size()) {
        if (data[pos] != 0xff) {
            return false;
        }
        std::uint8_t marker = data[pos + 1];
        if (marker == 0xff) {
            ++pos; // fill byte
            continue;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            continue; // markers without a length
        }
        if (marker == 0xd9 || marker == 0xda) {
            return false; // end of image or scan data before any frame header
        }
        if (pos + 2 > data.size()) {
            return false;
        }
        unsigned length = bigEndian16(&data[pos]);
        if (length < 2 || pos + length > data.size()) {
            return false;
        }
        if (isStartOfFrame(marker)) {
            if (length < 7) {
                return false;
            }
            unsigned h = bigEndian16(&data[pos + 3]);
            unsigned w = bigEndian16(&data[pos + 5]);
            if (w == 0 || h == 0) {
                return false;
            }
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
        pos += length;
    }
    return false;
}

// Opens a regular file for reading without blocking on a FIFO; `size` is its length.
int openRegular(const std::string& path, std::size_t& size, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? std::string() : std::string(std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxPictureFileBytes) {
        why = "file of " + std::to_string(st.st_size) + " bytes, more than " +
              std::to_string(kMaxPictureFileBytes);
    } else {
        size = static_cast<std::size_t>(st.st_size);
        return fd;
    }
    ::close(fd);
    return -1;
}

// Reads at most `limit` bytes; a file that grows while it is read stops at the limit. The
// buffer starts at the size the file had when opened (`expected`) and grows only if the file
// did: filling a buffer of the limit's size would touch megabytes for every small picture.
bool readAtMost(int fd, std::size_t limit, std::size_t expected, std::vector<std::uint8_t>& data,
                std::string& why)
{
    data.resize(std::min(limit, expected + 1));
    std::size_t got = 0;
    while (got < limit) {
        if (got == data.size()) {
            data.resize(std::min(limit, 2 * data.size()));
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    return true;
}

} // namespace

bool readPictureSize(const std::vector<std::uint8_t>& data, int& width, int& height)
{
    return readPngSize(data, width, height) || readJpegSize(data, width, height);
}

bool pictureSizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& data, std::string& why)
{
    std::size_t size = 0;
    const int fd = openRegular(path, size, why);
    if (fd < 0) {
        return false;
    }
    const bool ok = readAtMost(fd, kMaxPictureFileBytes, size, data, why);
    ::close(fd);
    return ok;
}

bool readPictureHeader(const std::string& path, int& width, int& height, std::string& why)
{
    std::size_t size = 0;
    const int fd = openRegular(path, size, why);
    if (fd < 0) {
        return false;
    }
    std::vector<std::uint8_t> data;
    bool ok = readAtMost(fd, kHeadBytes, kHeadBytes, data, why);
    if (ok && !readPictureSize(data, width, height)) {
        ok = false;
        why = "not a PNG or JPEG picture";
        if (isJpeg(data) && data.size() == kHeadBytes && size > kHeadBytes) {
            std::vector<std::uint8_t> rest;
            if (readAtMost(fd, kMaxPictureFileBytes - kHeadBytes, size - kHeadBytes, rest, why)) {
                data.insert(data.end(), rest.begin(), rest.end());
                ok = readJpegSize(data, width, height);
            }
        }
    }
    ::close(fd);
    if (ok && !pictureSizeAllowed(width, height)) {
        why = std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
              std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide);
        return false;
    }
    return ok;
}

} // namespace platform
