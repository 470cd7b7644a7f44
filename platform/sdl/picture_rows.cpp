/*
 * Decodes a PNG or JPEG held in memory into one reused row buffer of four-byte pixels. open()
 * reads the whole file, picks the decoder by the leading bytes and sets up its output format;
 * next() then decodes one row per call. The decoders read straight from bytes_, so it must stay
 * unchanged while one exists. The last row or the first failure frees both decoder and bytes.
 */
#include "platform/sdl/picture_rows.h"

#include "platform/core/picture_file.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace platform::sdl {

// Both libraries report errors by jumping back to the reading function; nothing with a
// destructor lives between a jump and its target.

struct PictureRows::Png {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Offset of the next unread byte; it never passes size, so size - at cannot wrap.
    std::size_t at = 0;

    ~Png() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

    static void read(png_structp png, png_bytep out, png_size_t n)
    {
        auto* self = static_cast<Png*>(png_get_io_ptr(png));
        // With size 100 and at 96, a request for 8 bytes exceeds the 4 left. png_error does not
        // return, so the copy is never reached.
        if (n > self->size - self->at)
            png_error(png, "cut off");
        std::memcpy(out, self->data + self->at, n);
        self->at += n;
    }
    // A damaged file becomes a placeholder, not a line on the console for every row.
    static void quiet(png_structp, png_const_charp) {}
};

struct PictureRows::Jpeg {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    // Set only once jpeg_create_decompress has returned, so the destructor leaves a struct that
    // was never set up alone.
    bool created = false;

    ~Jpeg()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    // libjpeg requires that error_exit never returns; client_data leads back to the jump target.
    static void fail(j_common_ptr info)
    {
        std::longjmp(static_cast<Jpeg*>(info->client_data)->failed, 1);
    }
    static void quiet(j_common_ptr) {}
};

namespace {

bool pngHeader(png_structp png, png_infop info, int& width, int& height)
{
    // Each function that calls the library arms its own jump target, because jumping into a
    // function that has already returned is undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // An interlaced file stores its rows in several passes, so no row is final until the last
    // pass.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
        !pictureSizeAllowed(static_cast<int>(w), static_cast<int>(h)))
        return false;
    // Every layout becomes 8-bit B, G, R, A bytes: 0xAARRGGBB words on this machine.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Adds an alpha byte only where the picture has none: RGB 10 20 30 becomes bytes 30 20 10 ff,
    // the word 0xff102030.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // The row buffer has exactly one word per pixel, so any other row size is refused before a row
    // is decoded.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool pngRow(png_structp png, std::uint32_t* row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
    return true;
}

// NOLINTBEGIN(cert-err52-cpp): libjpeg's only way to report an error is a jump.
bool jpegHeader(PictureRows::Jpeg& j, const std::vector<std::uint8_t>& bytes, int& width,
                int& height)
{
    // The error handlers and client_data go in before jpeg_create_decompress, which can itself
    // fail and keeps both fields.
    j.info.err = jpeg_std_error(&j.errors);
    j.errors.error_exit = PictureRows::Jpeg::fail;
    j.errors.output_message = PictureRows::Jpeg::quiet;
    j.info.client_data = &j;
    if (setjmp(j.failed))
        return false;
    jpeg_create_decompress(&j.info);
    j.created = true;
    jpeg_mem_src(&j.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&j.info, TRUE) != JPEG_HEADER_OK ||
        !pictureSizeAllowed(static_cast<int>(j.info.image_width),
                            static_cast<int>(j.info.image_height)))
        return false;
    // Must come after jpeg_read_header, which sets a default colour space, and before
    // jpeg_start_decompress, which fixes the output format.
    j.info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&j.info);
    if (j.info.output_components != 4)
        return false;
    width = static_cast<int>(j.info.output_width);
    height = static_cast<int>(j.info.output_height);
    return true;
}

bool jpegRow(PictureRows::Jpeg& j, std::uint32_t* row)
{
    if (setjmp(j.failed))
        return false;
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
    return jpeg_read_scanlines(&j.info, rows, 1) == 1;
}
// NOLINTEND(cert-err52-cpp)

} // namespace

// Defined here because destroying the unique_ptrs needs the complete Png and Jpeg types.
PictureRows::PictureRows() = default;
PictureRows::~PictureRows() = default;

// Call once per object: rowsRead_ and opaque_ are not reset here.
bool PictureRows::open(const std::string& path, std::string& why)
{
    if (!readPictureFile(path, bytes_, why))
        return false;
    bool ok = false;
    // The length tests come first so that a very short file is not read past its end.
    if (bytes_.size() >= 8 && png_sig_cmp(bytes_.data(), 0, 8) == 0) {
        png_ = std::make_unique<Png>();
        png_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Png::quiet);
        if (png_->png)
            png_->info = png_create_info_struct(png_->png);
        if (png_->info) {
            png_->data = bytes_.data();
            png_->size = bytes_.size();
            png_set_read_fn(png_->png, png_.get(), Png::read);
            ok = pngHeader(png_->png, png_->info, width_, height_);
        }
    } else if (bytes_.size() >= 3 && bytes_[0] == 0xff && bytes_[1] == 0xd8 && bytes_[2] == 0xff) {
        jpeg_ = std::make_unique<Jpeg>();
        ok = jpegHeader(*jpeg_, bytes_, width_, height_);
    }
    if (!ok) {
        why = "not a PNG or JPEG that can be read a row at a time";
        png_.reset();
        jpeg_.reset();
        return false;
    }
    row_.resize(static_cast<std::size_t>(width_));
    return true;
}

const std::uint32_t* PictureRows::next()
{
    // Before a successful open() or after the last row this is false, so the call returns null;
    // after a failure both decoders are gone, which gives null too.
    bool ok = rowsRead_ < height_;
    if (ok && png_)
        ok = pngRow(png_->png, row_.data());
    else if (ok && jpeg_)
        ok = jpegRow(*jpeg_, row_.data());
    else
        ok = false;
    // A failed row is not counted. With height 2, the second call raises rowsRead_ to 2 and frees
    // the decoder, while row_ still holds the row being returned.
    if (!ok || ++rowsRead_ == height_) {
        png_.reset();
        jpeg_.reset();
        bytes_ = {};
    }
    if (!ok)
        return nullptr;
    // The top byte is alpha; a single pixel below 0xff makes opaque_ false for good.
    for (std::uint32_t p : row_)
        opaque_ = opaque_ && (p >> 24) == 0xff;
    return row_.data();
}

} // namespace platform::sdl
