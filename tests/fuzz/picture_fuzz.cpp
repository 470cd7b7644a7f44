// The picture header reader on any bytes, as the head of a file and as a whole file on disk:
// it never reads outside what it was given, and a size it reports is a real one within the
// limits whenever the loader would accept it.

#include "platform/core/picture_file.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that the sanitizer sees any read past the end.
    const std::vector<std::uint8_t> bytes(data, data + size);
    int width = -1;
    int height = -1;
    if (platform::readPictureSize(bytes, width, height)) {
        check(width > 0 && height > 0);
    }

    static const std::string file = fuzz::scratchDir() + "picture";
    fuzz::writeInput(file, data, size);
    int fileWidth = -1;
    int fileHeight = -1;
    std::string why;
    if (platform::readPictureHeader(file, fileWidth, fileHeight, why)) {
        check(platform::pictureSizeAllowed(fileWidth, fileHeight));
    } else {
        check(!why.empty());
    }
    std::vector<std::uint8_t> whole;
    if (platform::readPictureFile(file, whole, why)) {
        check(whole == bytes);
    }
    return 0;
}
