#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Limits for every backend's picture loader. Our largest picture is 640 x 1136 and about
// 100 KB; anything far beyond that is a damaged or hostile file, and decoding it would take
// gigabytes before a single pixel is drawn.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::size_t kMaxPictureFileBytes = 32u << 20;

// Width and height from the header of a PNG or JPEG held in `data` (the whole file or its
// head). False for anything else, or when the header is cut off.
bool readPictureSize(const std::vector<std::uint8_t>& data, int& width, int& height);

bool pictureSizeAllowed(int width, int height);

// Reads a picture file whole, but only a regular file of at most kMaxPictureFileBytes: a
// device or a FIFO named like a picture would otherwise be read for ever. On failure `why`
// says what was wrong.
bool readPictureFile(const std::string& path, std::vector<std::uint8_t>& data, std::string& why);

// Reads the head of a picture file and its size from the header, within the limits above.
// Only a JPEG whose frame header lies beyond the head is read further (and then whole).
bool readPictureHeader(const std::string& path, int& width, int& height, std::string& why);

} // namespace platform
