#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The pixels of a PNG or JPEG, rows from the top, `channels` bytes a pixel: 1 grey, 2 grey and
// alpha, 3 RGB, 4 RGBA. Alpha is straight (colours are not multiplied by it).
class DecodedPicture {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    bool hasAlpha() const { return channels_ == 2 || channels_ == 4; }
    const unsigned char* pixels() const { return pixels_.get(); }
    bool empty() const { return !pixels_; }
    void reset();

    // Writes the pixels as 32-bit words 0xAARRGGBB into rows `pitch` bytes apart. True when
    // every pixel is fully opaque (always, for a picture without alpha).
    bool writeArgb(void* rows, int pitch) const;

private:
    friend bool decodePicture(const std::vector<std::uint8_t>&, int, DecodedPicture&, std::string&);
    struct Free {
        void operator()(unsigned char* p) const;
    };
    std::unique_ptr<unsigned char, Free> pixels_;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
};

// Decodes a PNG or JPEG held whole in `bytes`. `channels` 0 keeps the file's own channels (the
// least memory); 4 gives RGBA whatever the file holds. A file whose header is not PNG or JPEG,
// or whose size is beyond pictureSizeAllowed, is not decoded. On failure `why` says what was
// wrong.
bool decodePicture(const std::vector<std::uint8_t>& bytes, int channels, DecodedPicture& out,
                   std::string& why);

// Reads a picture file within the limits of picture_file.h and decodes it; the file's bytes are
// let go before this returns.
bool decodePictureFile(const std::string& path, int channels, DecodedPicture& out,
                       std::string& why);

// Grey (`channels` 1), grey and alpha (2), RGB (3) or RGBA (4) pixels, rows `stride` bytes apart,
// encoded as a PNG.
bool encodePng(int width, int height, int channels, const unsigned char* pixels, int stride,
               std::vector<unsigned char>& png);
// The same, written to a file.
bool writePngFile(const std::string& path, int width, int height, int channels,
                  const unsigned char* pixels, int stride);

} // namespace platform
