#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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
