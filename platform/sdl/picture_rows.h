#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::sdl {

// A PNG or JPEG file read a row at a time as 0xAARRGGBB words, never holding the whole picture
// beside the place it goes to: a decoded picture is written straight into its texture, and a
// big picture that is only ever shown stretched goes from its file straight into its copy.
class PictureRows {
public:
    PictureRows();
    ~PictureRows();
    PictureRows(const PictureRows&) = delete;
    PictureRows& operator=(const PictureRows&) = delete;

    // Reads the file (a regular file within the picture limits) and its header. False, with
    // `why`, for anything but a PNG or JPEG this can read row by row (an interlaced PNG
    // cannot be).
    bool open(const std::string& path, std::string& why);
    int width() const { return width_; }
    int height() const { return height_; }
    // The next row from the top, valid until the next call; null past the end or when the
    // file turns out to be damaged.
    const std::uint32_t* next();
    // Every pixel read so far was fully opaque.
    bool opaque() const { return opaque_; }

    // The two formats' readers, known only where they are defined.
    struct Png;
    struct Jpeg;

private:
    std::unique_ptr<Png> png_;
    std::unique_ptr<Jpeg> jpeg_;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint32_t> row_;
    int width_ = 0;
    int height_ = 0;
    int rowsRead_ = 0;
    bool opaque_ = true;
};

} // namespace platform::sdl
