/*
 * Encodes tiny pictures in memory, decodes them again and compares single pixels. decodePicture()
 * fills a DecodedPicture or gives a reason in a string, and writeArgb() then turns the pixels into
 * 32-bit words in the caller's buffer. Damaged input is made by cutting or altering the bytes of a
 * good PNG, beside a few bytes of other formats.
 */
#include "platform/core/picture_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::DecodedPicture;

std::vector<std::uint8_t> png(int w, int h, int channels, const std::vector<unsigned char>& px)
{
    std::vector<unsigned char> out;
    // Rows are packed, so one takes w * channels bytes. EXPECT is used because ASSERT works only
    // in functions returning void.
    EXPECT_TRUE(platform::encodePng(w, h, channels, px.data(), w * channels, out));
    return {out.begin(), out.end()};
}

// Every channel layout a PNG may hold comes out as the same 0xAARRGGBB words, and only a
// picture with a pixel that is not fully opaque is called translucent.
TEST(PictureDecode, EveryChannelLayoutGivesTheSameArgbWords)
{
    struct Case {
        int channels;
        std::vector<unsigned char> pixels; // two pixels
        std::vector<std::uint32_t> argb;
        bool opaque;
    };
    // Grey is copied into all three colours with its alpha on top: 0xe0 with 0x80 gives
    // 0x80e0e0e0. Colours are not multiplied by alpha: 1, 2, 3 with alpha 0 stays 0x00010203.
    const Case cases[] = {
        {1, {0x20, 0xe0}, {0xff202020u, 0xffe0e0e0u}, true},
        {2, {0x20, 0xff, 0xe0, 0x80}, {0xff202020u, 0x80e0e0e0u}, false},
        {2, {0x20, 0xff, 0xe0, 0xff}, {0xff202020u, 0xffe0e0e0u}, true},
        {3, {1, 2, 3, 250, 251, 252}, {0xff010203u, 0xfffafbfcu}, true},
        {4, {1, 2, 3, 0, 250, 251, 252, 255}, {0x00010203u, 0xfffafbfcu}, false},
        {4, {1, 2, 3, 255, 250, 251, 252, 254}, {0xff010203u, 0xfefafbfcu}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("channels " + std::to_string(c.channels));
        DecodedPicture picture;
        std::string why;
        ASSERT_TRUE(platform::decodePicture(png(2, 1, c.channels, c.pixels), 0, picture, why))
            << why;
        EXPECT_EQ(picture.width(), 2);
        EXPECT_EQ(picture.height(), 1);
        EXPECT_EQ(picture.channels(), c.channels);
        std::uint32_t words[2] = {};
        // Besides filling the words, the call returns whether the picture is opaque.
        EXPECT_EQ(picture.writeArgb(words, sizeof words), c.opaque);
        EXPECT_EQ(words[0], c.argb[0]);
        EXPECT_EQ(words[1], c.argb[1]);

        DecodedPicture rgba;
        // Zero above kept the file's own channel count; 4 asks for RGBA, so byte 7 is the second
        // pixel's alpha, the top byte of its word.
        ASSERT_TRUE(platform::decodePicture(png(2, 1, c.channels, c.pixels), 4, rgba, why));
        EXPECT_EQ(rgba.channels(), 4);
        EXPECT_EQ(rgba.pixels()[7], c.argb[1] >> 24);
    }
}

// Rows land `pitch` bytes apart, and the bytes between them are left alone.
TEST(PictureDecode, RowsGoWhereThePitchSays)
{
    DecodedPicture picture;
    std::string why;
    ASSERT_TRUE(platform::decodePicture(png(1, 2, 3, {9, 8, 7, 6, 5, 4}), 0, picture, why));
    std::uint32_t rows[6] = {1, 1, 1, 1, 1, 1};
    // The pitch is in bytes: 12 puts the second row at rows[3], and the 1s show what was not
    // written.
    picture.writeArgb(rows, 3 * sizeof(std::uint32_t));
    EXPECT_EQ(rows[0], 0xff090807u);
    EXPECT_EQ(rows[1], 1u);
    EXPECT_EQ(rows[3], 0xff060504u);
    EXPECT_EQ(rows[4], 1u);
}

TEST(PictureDecode, DamagedOrForeignBytesAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> good = png(16, 16, 3, std::vector<unsigned char>(768, 0x55));
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> huge = good;
    // Eight signature bytes, the chunk's 4-byte length and its 4-byte type come first, so byte 16
    // is the highest of the width.
    huge[16] = 0x7f; // the width in the header: 2 billion pixels
    // A start of image and a frame header cut off before the picture's size.
    const std::vector<std::uint8_t> jpegHead = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00};
    const std::string text = "GIF89a and then some";
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"another format", {text.begin(), text.end()}},
        {"PNG cut off in its pixels", cut},
        {"PNG beyond the size limit", huge},
        {"JPEG cut off in its frame header", jpegHead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPicture picture;
        std::string why;
        EXPECT_FALSE(platform::decodePicture(c.bytes, 0, picture, why));
        // A refusal leaves no half-read picture behind.
        EXPECT_TRUE(picture.empty());
        EXPECT_FALSE(why.empty());
    }
}

TEST(PictureDecode, AMissingFileIsRefused)
{
    DecodedPicture picture;
    std::string why;
    EXPECT_FALSE(platform::decodePictureFile("/nonexistent/shoal/picture.png", 0, picture, why));
    EXPECT_TRUE(picture.empty());
}

} // namespace
