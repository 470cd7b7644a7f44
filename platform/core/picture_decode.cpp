/*
 * Turns PNG or JPEG bytes into pixels held by a DecodedPicture, and pixels back into PNG bytes or
 * a file. Decoding goes from the file reader through a header size check to stb_image, whose
 * buffer the picture then owns. Encoding collects the PNG in memory first, so the file is opened
 * only once that has worked.
 */
#include "platform/core/picture_decode.h"

#include "platform/core/picture_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>

namespace platform {

// stb_image allocated the buffer, so its own release function has to free it.
void DecodedPicture::Free::operator()(unsigned char* p) const
{
    stbi_image_free(p);
}

void DecodedPicture::reset()
{
    pixels_.reset();
    width_ = height_ = channels_ = 0;
}

// An empty picture returns false and leaves `rows` untouched.
bool DecodedPicture::writeArgb(void* rows, int pitch) const
{
    const unsigned char* in = pixels_.get();
    if (!in)
        return false;
    // ANDing every alpha into this keeps 0xff only if all are 0xff; a single 0x80 leaves at most
    // 0x80.
    std::uint32_t seen = 0xff;
    for (int y = 0; y < height_; ++y) {
        // Widening `y` first keeps the byte offset from overflowing int. Only the output has a
        // pitch: the source rows are packed, so `in` runs straight on.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(rows) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < width_; ++x, in += channels_) {
            // Starts as opaque grey, which is already right for one channel; the cases replace
            // only what differs.
            std::uint32_t r = in[0], g = in[0], b = in[0], a = 0xff;
            switch (channels_) {
            case 2:
                a = in[1];
                break;
            case 3:
                g = in[1];
                b = in[2];
                break;
            case 4:
                g = in[1];
                b = in[2];
                a = in[3];
                break;
            default:
                break;
            }
            seen &= a;
            // RGBA bytes 10 20 30 80 (hex) become 0x80102030.
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return seen == 0xff;
}

bool decodePicture(const std::vector<std::uint8_t>& bytes, int channels, DecodedPicture& out,
                   std::string& why)
{
    // Cleared first, so any failure leaves `out` empty, not holding an earlier picture.
    out.reset();
    int width = 0, height = 0;
    // The header is checked before decoding, so an oversized picture never gets a pixel buffer.
    if (!readPictureSize(bytes, width, height)) {
        why = "not a PNG or JPEG picture";
        return false;
    }
    if (!pictureSizeAllowed(width, height)) {
        why = std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
              std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide);
        return false;
    }
    int fileChannels = 0;
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                  &width, &height, &fileChannels, channels);
    if (!pixels) {
        why = std::string("cannot decode: ") + stbi_failure_reason();
        return false;
    }
    // Owned from here on, so the reset below also frees the pixels.
    out.pixels_.reset(pixels);
    // The decoder reads the same header, but a picture is never let through on trust.
    if (!pictureSizeAllowed(width, height)) {
        out.reset();
        why = "picture size beyond the limits";
        return false;
    }
    out.width_ = width;
    out.height_ = height;
    // `fileChannels` reports the file's own count even when stb_image converted: an RGB file
    // decoded with `channels` 4 gives 3 there, but 4 bytes a pixel.
    out.channels_ = channels ? channels : fileChannels;
    return true;
}

bool decodePictureFile(const std::string& path, int channels, DecodedPicture& out, std::string& why)
{
    std::vector<std::uint8_t> bytes;
    out.reset();
    if (!readPictureFile(path, bytes, why)) {
        // The reader leaves `why` empty when the path does not exist.
        if (why.empty())
            why = "no such file";
        return false;
    }
    // The file's bytes go when this returns, before the caller makes its own copy of the pixels.
    return decodePicture(bytes, channels, out, why);
}

namespace {

// The PNG writer's callback; `context` is the vector passed by encodePng, and each piece goes on
// its end.
void append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* p = static_cast<const unsigned char*>(data);
    out->insert(out->end(), p, p + size);
}

} // namespace

bool encodePng(int width, int height, int channels, const unsigned char* pixels, int stride,
               std::vector<unsigned char>& png)
{
    png.clear();
    return stbi_write_png_to_func(append, &png, width, height, channels, pixels, stride) != 0;
}

bool writePngFile(const std::string& path, int width, int height, int channels,
                  const unsigned char* pixels, int stride)
{
    std::vector<unsigned char> png;
    if (!encodePng(width, height, channels, pixels, stride, png))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may fail only when flushed here.
    return std::fclose(f) == 0 && written;
}

} // namespace platform
