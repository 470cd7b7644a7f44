#include "platform/core/font_check.h"
#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;
using platform::TextBitmap;
using platform::TextRasteriser;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// An assets folder with a real font, and files named like fonts that are none.
class TextRasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("shoal-text-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        previous_ = platform::assetsDir();
        platform::setAssetsDir(dir_.string() + "/");
        fs::copy_file(kDejaVu, dir_ / "font.ttf");
    }
    void TearDown() override
    {
        platform::setAssetsDir(previous_);
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string head(std::size_t bytes)
    {
        std::ifstream in(kDejaVu, std::ios::binary);
        std::string s(bytes, '\0');
        in.read(s.data(), static_cast<std::streamsize>(bytes));
        return s;
    }

    fs::path dir_;
    std::string previous_;
};

int rowInk(const TextBitmap& b, int row)
{
    int ink = 0;
    for (int x = 0; x < b.width; ++x)
        ink += b.coverage[static_cast<std::size_t>(row) * b.width + x];
    return ink;
}

// Whatever is wrong with a font file, the name falls back to a system font and is named in one
// warning line however often it is asked for; the rasteriser never reads a broken file.
TEST_F(TextRasterTest, ABadFontFallsBackWithOneWarningPerName)
{
    write("empty.ttf", "");
    write("words.ttf", "this is a text file, not a font, and it is long enough to look at");
    write("cut.ttf", head(4096)); // the table directory names tables beyond the end
    fs::create_directories(dir_ / "folder.ttf");
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"absent.ttf", "missing font absent.ttf, using a system font"},
        {"empty.ttf", "font empty.ttf is not a font, using a system font"},
        {"words.ttf", "font words.ttf is not a font, using a system font"},
        {"cut.ttf", "font cut.ttf is not a font, using a system font"},
        {"folder.ttf", "font folder.ttf is not a font, using a system font"},
    };
    TextRasteriser fonts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(fonts.has(c.name));
        const TextBitmap drawn = fonts.render(c.name, 20, "Ag");
        EXPECT_EQ(fonts.measure(c.name, 20, "Ag").width, static_cast<float>(drawn.width));
        fonts.render(c.name, 30, "Ag");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("shoal: ") + c.says + "\n");
        EXPECT_GT(std::count_if(drawn.coverage.begin(), drawn.coverage.end(),
                                [](unsigned char v) { return v > 200; }),
                  20);
    }
    // Every name that fell back shares one opened system font.
    EXPECT_EQ(fonts.openFiles(), 1u);
}

std::uint32_t be(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}
void put(std::string& b, std::size_t at, int bytes, std::uint32_t v)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>(v & 0xff);
}
// Where a table of the font starts, and how long it is.
std::pair<std::size_t, std::size_t> table(const std::string& font, const char* tag)
{
    for (std::size_t i = 0, n = be(font, 4, 2); i < n; ++i)
        if (font.compare(12 + i * 16, 4, tag) == 0)
            return {be(font, 12 + i * 16 + 8, 4), be(font, 12 + i * 16 + 12, 4)};
    ADD_FAILURE() << "no table " << tag;
    return {0, 0};
}
// Where glyph `g` starts in the file, and how long it is.
std::pair<std::size_t, std::size_t> glyph(const std::string& font, unsigned g)
{
    const bool longOffsets = be(font, table(font, "head").first + 50, 2) == 1;
    const std::size_t loca = table(font, "loca").first, glyf = table(font, "glyf").first;
    auto at = [&](unsigned i) -> std::size_t {
        return longOffsets ? be(font, loca + 4 * std::size_t{i}, 4)
                           : 2 * be(font, loca + 2 * std::size_t{i}, 2);
    };
    return {glyf + at(g), at(g + 1) - at(g)};
}
// The first glyph with an outline of its own (contours > 0) or of parts (contours < 0).
unsigned firstGlyph(const std::string& font, bool parts)
{
    const unsigned glyphs = be(font, table(font, "maxp").first + 4, 2);
    for (unsigned g = 0; g < glyphs; ++g) {
        const auto [at, length] = glyph(font, g);
        const auto contours = static_cast<std::int16_t>(be(font, at, 2));
        if (length > 12 && (parts ? contours < 0 : contours > 0))
            return g;
    }
    ADD_FAILURE() << "no such glyph";
    return 0;
}

// A font damaged inside its tables, where the rasteriser would read outside the file or never
// stop, is refused before it gets there, and the name falls back like any other bad font.
TEST_F(TextRasterTest, AFontDamagedInsideItsTablesIsRefusedBeforeItIsRead)
{
    std::string font;
    {
        std::ifstream in(kDejaVu, std::ios::binary);
        font.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(font.size(), 100000u);
    const std::size_t cmap = table(font, "cmap").first;
    // The record of the map the rasteriser picks (the last Unicode one), and a map of each of
    // the two common formats.
    std::size_t picked = 0, map4 = 0, map12 = 0;
    for (std::size_t i = 0, n = be(font, cmap + 2, 2); i < n; ++i) {
        const std::size_t r = cmap + 4 + 8 * i;
        const std::uint32_t platformId = be(font, r, 2), encoding = be(font, r + 2, 2);
        if (platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10)))
            picked = r;
        const std::size_t at = cmap + be(font, r + 4, 4);
        if (be(font, at, 2) == 4)
            map4 = at;
        if (be(font, at, 2) == 12)
            map12 = at;
    }
    ASSERT_NE(picked, 0u);
    ASSERT_NE(map4, 0u);
    ASSERT_NE(map12, 0u);
    // The format-4 map made the one that is read.
    auto pick4 = [&](std::string& f) {
        put(f, picked + 4, 4, static_cast<std::uint32_t>(map4 - cmap));
    };
    const std::size_t map = map4;
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"records.ttf", [&](std::string& f) { put(f, cmap + 2, 2, 0xffff); }},
        {"groups.ttf", [&](std::string& f) { put(f, map12 + 12, 4, 0x10000000); }},
        {"search.ttf",
         [&](std::string& f) {
             pick4(f);
             put(f, map + 8, 2, be(f, map + 8, 2) + 2);
         }},
        {"range.ttf",
         [&](std::string& f) {
             pick4(f);
             // The last segment's glyph ids looked up far past the map.
             const std::size_t segments = be(f, map + 6, 2) / 2;
             const std::size_t ranges = map + 16 + 6 * segments;
             put(f, ranges + 2 * (segments - 1), 2, 0xfff0);
         }},
        {"loca.ttf",
         [&](std::string& f) {
             const unsigned last = be(f, table(f, "maxp").first + 4, 2);
             const bool longOffsets = be(f, table(f, "head").first + 50, 2) == 1;
             const std::size_t loca = table(f, "loca").first;
             if (longOffsets)
                 put(f, loca + 4 * std::size_t{last}, 4,
                     static_cast<std::uint32_t>(table(f, "glyf").second + 4));
             else
                 put(f, loca + 2 * std::size_t{last}, 2, 0xffff);
             ASSERT_GT(glyph(f, last - 1).first + glyph(f, last - 1).second,
                       table(f, "glyf").first + table(f, "glyf").second);
         }},
        {"metrics.ttf", [&](std::string& f) { put(f, table(f, "hhea").first + 34, 2, 0); }},
        {"em.ttf", [&](std::string& f) { put(f, table(f, "head").first + 18, 2, 0); }},
        {"lookups.ttf",
         [&](std::string& f) {
             const std::size_t gpos = table(f, "GPOS").first;
             put(f, gpos + be(f, gpos + 8, 2), 2, 0xffff);
         }},
    };
    TextRasteriser fonts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = font;
        c.damage(damaged);
        write(c.name, damaged);
        ::testing::internal::CaptureStderr();
        const TextBitmap drawn = fonts.render(c.name, 20, "AVA Wa \xc3\x84");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("shoal: font ") + c.name + " is not a font, using a system font\n");
        EXPECT_GT(drawn.width, 0);
    }
    std::string read4 = font;
    pick4(read4);
    for (const auto& [name, bytes] :
         {std::pair{"whole.ttf", font}, std::pair{"whole4.ttf", read4}}) {
        write(name, bytes);
        ::testing::internal::CaptureStderr();
        fonts.render(name, 20, "AVA");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "")
            << name << ": the font itself is read";
    }

    // A damaged outline costs its own glyph, which is then drawn as nothing, and no other: a
    // glyph whose points run past its bytes, and a composite that is one of its own parts.
    const unsigned simple = firstGlyph(font, false), composite = firstGlyph(font, true);
    std::string damaged = font;
    put(damaged, glyph(damaged, simple).first, 2, 0x7000);
    put(damaged, glyph(damaged, composite).first + 12, 2, composite);
    const auto* bytes = reinterpret_cast<const unsigned char*>(damaged.data());
    platform::FontCheck check;
    ASSERT_TRUE(check.open(bytes, damaged.size(), 0));
    EXPECT_FALSE(check.glyphReadable(simple));
    EXPECT_FALSE(check.glyphReadable(composite));
    const unsigned glyphs = be(damaged, table(damaged, "maxp").first + 4, 2);
    int readable = 0;
    for (unsigned g = 0; g < glyphs; ++g)
        readable += check.glyphReadable(g);
    EXPECT_EQ(readable, static_cast<int>(glyphs) - 2);
}

// One file, opened once, serves every size; each size is drawn at its own em.
TEST_F(TextRasterTest, OneOpenFileServesEverySize)
{
    TextRasteriser fonts;
    ::testing::internal::CaptureStderr();
    int last = 0;
    for (float px : {12.0f, 20.0f, 33.0f, 60.0f}) {
        const TextBitmap b = fonts.render("font.ttf", px, "Hg");
        EXPECT_GT(b.height, last) << px;
        last = b.height;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fonts.openFiles(), 1u);
}

// Layout takes the measured box: it must be the drawn one, ink that reaches beyond the font's
// ascent or descent included (nothing cut off at the top or the bottom).
TEST_F(TextRasterTest, MeasuredBoxIsTheDrawnBoxAndHoldsAllTheInk)
{
    TextRasteriser fonts;
    for (int px : {9, 14, 25, 40, 81}) {
        // The last one holds bytes that are no UTF-8.
        const std::string broken = std::string("A\xFF\xFE") + "B";
        for (const char* text : {"Score 12345", "gjpqy", "\xC7\x97U", "  ", broken.c_str()}) {
            SCOPED_TRACE(std::to_string(px) + " " + text);
            const platform::Size m = fonts.measure("font.ttf", static_cast<float>(px), text);
            const TextBitmap b = fonts.render("font.ttf", static_cast<float>(px), text);
            EXPECT_EQ(static_cast<float>(b.width), m.width);
            EXPECT_EQ(static_cast<float>(b.height), m.height);
            ASSERT_EQ(b.coverage.size(), static_cast<std::size_t>(b.width) * b.height);
        }
        // A letter with an accent above its capital (U+01D7) makes the line taller, and its
        // ink reaches the line's top row; a plain line is the font's ascent to descent.
        const TextBitmap plain = fonts.render("font.ttf", static_cast<float>(px), "U");
        const TextBitmap tall = fonts.render("font.ttf", static_cast<float>(px), "\xC7\x97");
        EXPECT_GT(tall.height, plain.height) << px;
        EXPECT_GT(rowInk(tall, 0), 0) << px;
        EXPECT_EQ(fonts.measure("font.ttf", static_cast<float>(px), "").height,
                  static_cast<float>(plain.height));
        EXPECT_EQ(fonts.measure("font.ttf", static_cast<float>(px), "").width, 0.0f);
    }
}

// Layout must see the size the renderer draws, for the font and for a name that fell back.
TEST_F(TextRasterTest, MeasurerSizesWhatTheRasteriserDraws)
{
    auto fonts = std::make_shared<TextRasteriser>();
    platform::RasterTextMeasurer measurer(fonts);
    ::testing::internal::CaptureStderr();
    for (const char* name : {"font.ttf", "absent-too.ttf"}) {
        const platform::Size m = measurer.measure(name, 20.4f, "Hello");
        const TextBitmap b = fonts->render(name, 20, "Hello");
        EXPECT_EQ(m.width, static_cast<float>(b.width)) << name;
        EXPECT_EQ(m.height, static_cast<float>(b.height)) << name;
    }
    ::testing::internal::GetCapturedStderr();
}

} // namespace
