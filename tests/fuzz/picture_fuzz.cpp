// The picture header reader on any bytes, as the head of a file and as a whole file on disk:
// it never reads outside what it was given, and a size it reports is a real one within the
// limits whenever the loader would accept it.

#include "platform/core/picture_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

const std::string& scratchFile()
{
    static const std::string path = [] {
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/shoal-fuzz-XXXXXX" : "/tmp/shoal-fuzz-XXXXXX";
        check(mkdtemp(pattern.data()) != nullptr);
        return pattern + "/picture";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that the sanitizer sees any read past the end.
    const std::vector<std::uint8_t> bytes(data, data + size);
    int width = -1;
    int height = -1;
    if (platform::readPictureSize(bytes, width, height)) {
        check(width > 0 && height > 0);
    }

    const int fd = ::open(scratchFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0 && (size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size)));
    ::close(fd);
    int fileWidth = -1;
    int fileHeight = -1;
    std::string why;
    if (platform::readPictureHeader(scratchFile(), fileWidth, fileHeight, why)) {
        check(platform::pictureSizeAllowed(fileWidth, fileHeight));
    } else {
        check(!why.empty());
    }
    std::vector<std::uint8_t> whole;
    if (platform::readPictureFile(scratchFile(), whole, why)) {
        check(whole == bytes);
    }
    return 0;
}
