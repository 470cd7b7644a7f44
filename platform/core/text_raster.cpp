/*
 * Turns a line of text into a coverage bitmap with stb_truetype, and measures it by the same
 * layout. A request goes from the font name to an opened file, then to that file at one pixel
 * size, then through layOut(), which places the glyphs and sizes the box. Both measure() and
 * render() use layOut(), which is what keeps their boxes equal for the same pixel size. The three
 * maps remember each step, and the raw pointers in two of them, and in Sized, point at files owned
 * by files_, so an entry there must outlive its users.
 */
#include "platform/core/text_raster.h"

#include "platform/core/font_check.h"
#include "platform/core/log.h"
#include "platform/core/texture_cache.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Debian's DejaVu fonts: what the game falls back to when its own font is missing.
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Far beyond any font of a game (ours is 650 KB): anything larger is not worth mapping.
constexpr std::size_t kMaxFontFileBytes = std::size_t{64} << 20;

// Joins the bytes one by one, so the result depends neither on the machine's byte order nor on the
// alignment of p. The caller makes sure that four bytes are there.
std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// UTF-8 to code points; a broken sequence becomes U+FFFD rather than stopping the line.
std::vector<int> codepoints(const std::string& text)
{
    // Reserving one entry per byte is enough, as each code point uses up at least one byte.
    std::vector<int> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte that matches no pattern, such as a stray continuation byte, keeps U+FFFD
        // with no extra bytes, so it costs one replacement and decoding resumes at the next byte.
        int cp = 0xFFFD, extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            // The lead byte gives the top bits and the count of bytes to follow. For C3 A9, cp
            // starts as 3 with one extra byte, and the loop below makes it (3 << 6) | 0x29 = 0xE9,
            // an e with an acute accent.
            cp = c & 0x1F, extra = 1;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F, extra = 2;
        } else if ((c >> 3) == 0x1E) {
            cp = c & 0x07, extra = 3;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // The byte that breaks a sequence is not consumed: the break skips ++i, so the outer
            // loop reads it again as a lead byte. C3 41 thus gives U+FFFD followed by "A".
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) >> 6) != 0x2) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        out.push_back(cp);
    }
    return out;
}

} // namespace

// The file is mapped, not read: only the tables and glyphs that are drawn take memory, and
// that memory is the file's own page cache.
struct TextRasteriser::FontFile {
    ~FontFile()
    {
        // Only a real mapping is unmapped; when data points into copy, the vector frees it. This
        // also cleans up after an open() that failed once the file was mapped.
        if (mapped)
            ::munmap(const_cast<unsigned char*>(data), size);
    }
    bool open(const std::string& path, std::string& why);

    const unsigned char* data = nullptr;
    std::size_t size = 0;
    bool mapped = false;
    std::vector<unsigned char> copy; // where the file system cannot map
    // Refers to the bytes at data, so those must stay in place for as long as info is used.
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0;
    // Glyphs are checked as they are first drawn.
    mutable FontCheck check;

    // The glyph for a code point, or -1 when its outline cannot be read (drawn as nothing).
    int readableGlyph(int codepoint) const
    {
        // A code point the font lacks gives index 0, the font's own missing-glyph box, which is a
        // glyph like the others here and can still be drawn.
        const int glyph = stbtt_FindGlyphIndex(&info, codepoint);
        return check.glyphReadable(static_cast<unsigned>(glyph)) ? glyph : -1;
    }
};

bool TextRasteriser::FontFile::open(const std::string& path, std::string& why)
{
    // O_NONBLOCK keeps the open from hanging when the path is a FIFO with no writer; the
    // regular-file test below then turns it down. O_NOCTTY keeps a terminal device from becoming
    // the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? "missing" : "unreadable";
        return false;
    }
    struct stat st {};
    // An empty file is refused here because a mapping of length zero fails. The size is compared
    // as 64 bits before it is narrowed to size_t.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<std::uint64_t>(st.st_size) > kMaxFontFileBytes) {
        ::close(fd);
        why = "not a font";
        return false;
    }
    size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
        data = static_cast<const unsigned char*>(map);
        mapped = true;
    } else {
        copy.resize(size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, copy.data() + got, size - got);
            // A read interrupted by a signal is tried again; end of file or another error ends the
            // loop with what has arrived.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        // If the file came up short, size shrinks with the buffer, so the checks below see just
        // the bytes that were read.
        copy.resize(got);
        size = got;
        data = copy.data();
    }
    ::close(fd);
    // The descriptor can be closed by now, since a mapping outlives it. A collection starts with a
    // 12-byte header followed by the offset of its first font, hence at least 16 bytes before that
    // offset is read. A plain font starts at 0.
    const bool collection = size >= 12 && bigEndian32(data) == 0x74746366u; // ttcf
    const int start = collection && size >= 16 ? stbtt_GetFontOffsetForIndex(data, 0) : 0;
    // The order matters: the tables are checked before stbtt_InitFont parses them, as stb_truetype
    // does no range checking of its own on file offsets.
    if (start < 0 || !check.open(data, size, static_cast<std::size_t>(start)) ||
        !stbtt_InitFont(&info, data, start)) {
        why = "not a font";
        return false;
    }
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Descent is normally negative, so the difference is the full height: 1901 and -483 give 2384
    // units. Zero or less would leave a line with no height.
    if (ascent - descent <= 0) {
        why = "not a font";
        return false;
    }
    return true;
}

// A font file at one size: the scale and the line's metrics in pixels.
struct TextRasteriser::Sized {
    const FontFile* file = nullptr;
    float scale = 0;
    int ascent = 0;     // pixels from the line's top to the baseline
    int lineHeight = 0; // ascent to descent
};

namespace {

using Sized = TextRasteriser::Sized;

// Where each glyph goes in a line, and the line's box.
struct Line {
    // cps and pens run in parallel, with one pen position per code point, including those that
    // draw nothing.
    std::vector<int> cps;
    std::vector<float> pens; // from the left edge of the box
    int baseline = 0;
    int width = 0;
    int height = 0;
};

// Walks the pen along the line in fractions of a pixel while gathering the ink's extent, then
// moves everything so that the ink starts inside the box. Empty text gives width 0 and the font's
// normal line height.
Line layOut(const Sized& s, const std::string& text)
{
    Line line;
    line.cps = codepoints(text);
    const stbtt_fontinfo& info = s.file->info;
    float x = 0;
    int inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0; // around the pen and baseline
    for (std::size_t i = 0; i < line.cps.size(); ++i) {
        line.pens.push_back(x);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const int glyph = s.file->readableGlyph(line.cps[i]);
        // An unreadable glyph keeps an empty box and adds no ink, yet its advance below still
        // moves the pen, so the rest of the line stays in place.
        if (glyph >= 0)
            stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, s.scale, s.scale, x - std::floor(x), 0,
                                            &x0, &y0, &x1, &y1);
        // Blank glyphs such as a space have an empty box and must not stretch the ink. The y
        // values grow downwards from the baseline, so ink above it is negative.
        if (x1 > x0 && y1 > y0) {
            const int left = static_cast<int>(std::floor(x));
            inkLeft = std::min(inkLeft, left + x0);
            inkRight = std::max(inkRight, left + x1);
            inkTop = std::min(inkTop, y0);
            inkBottom = std::max(inkBottom, y1);
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, line.cps[i], &advance, &bearing);
        x += static_cast<float>(advance) * s.scale;
        // Kerning belongs to a pair, so the last code point has none.
        if (i + 1 < line.cps.size())
            x += static_cast<float>(
                     stbtt_GetCodepointKernAdvance(&info, line.cps[i], line.cps[i + 1])) *
                 s.scale;
    }
    // inkLeft starts at 0 and only falls, so shift is never negative. It is a whole number, which
    // keeps each pen's fraction and so the glyph box found above: ink starting at -2 moves every
    // pen right by 2.
    const int shift = -inkLeft;
    for (float& pen : line.pens)
        pen += static_cast<float>(shift);
    // Rows added on top when ink passes the ascent. With ascent 30, line height 38 and ink from
    // -33 to 9, above is 3, the baseline 33 and the height max(41, 42) = 42.
    const int above = std::max(0, -inkTop - s.ascent);
    line.baseline = s.ascent + above;
    line.width = shift + std::max(static_cast<int>(std::ceil(x)), inkRight);
    line.height = std::max(s.lineHeight + above, line.baseline + inkBottom);
    return line;
}

} // namespace

// Defined here rather than in the header because the maps' unique_ptrs need the complete FontFile
// and Sized types to delete them.
TextRasteriser::TextRasteriser() = default;
TextRasteriser::~TextRasteriser() = default;

// Resolves a name to an open font, trying the asset first and then the system fonts in order. The
// outcome is kept by name, a null included, so a font that failed is not looked for again.
const TextRasteriser::FontFile* TextRasteriser::file(const std::string& fontFile)
{
    auto known = byName_.find(fontFile);
    if (known != byName_.end())
        return known->second;
    // Several names that fall back share the one system font, opened once.
    auto openPath = [this](const std::string& path, std::string& why) -> const FontFile* {
        auto it = files_.find(path);
        if (it != files_.end())
            return it->second.get();
        auto f = std::make_unique<FontFile>();
        if (!f->open(path, why))
            return nullptr;
        return files_.emplace(path, std::move(f)).first->second.get();
    };
    std::string why;
    const FontFile* f = openPath(assetPath(fontFile), why);
    if (!f) {
        // The fallbacks' reasons are dropped so that the warning tells what was wrong with the
        // font that was asked for.
        std::string ignored;
        for (const char* fallback : kFallbackFonts)
            if ((f = openPath(fallback, ignored)))
                break;
        warnOnce("font:" + fontFile, (why == "missing" ? "missing font " + fontFile
                                                       : "font " + fontFile + " is " + why) +
                                         (f ? ", using a system font" : ", text shown as boxes"));
    }
    byName_.emplace(fontFile, f);
    return f;
}

// Keeps one entry for each pair of name and exact pixel size. The pointer stays valid as the map
// grows, since the map holds unique_ptrs.
const TextRasteriser::Sized* TextRasteriser::sized(const std::string& fontFile, float pixels)
{
    const auto key = std::make_pair(fontFile, pixels);
    auto it = sizes_.find(key);
    if (it != sizes_.end())
        return it->second.get();
    const FontFile* f = file(fontFile);
    if (!f)
        return nullptr;
    auto s = std::make_unique<Sized>();
    s->file = f;
    // The scale is pixels divided by units per em: at 2048 units and 32 pixels it is 1/64, so an
    // ascent of 1901 becomes 29.7 and is rounded up to 30. Rounding up keeps a partly covered row.
    s->scale = stbtt_ScaleForMappingEmToPixels(&f->info, pixels);
    s->ascent = static_cast<int>(std::ceil(static_cast<float>(f->ascent) * s->scale));
    s->lineHeight =
        static_cast<int>(std::ceil(static_cast<float>(f->ascent - f->descent) * s->scale));
    return sizes_.emplace(key, std::move(s)).first->second.get();
}

bool TextRasteriser::has(const std::string& fontFile)
{
    return file(fontFile) != nullptr;
}

bool TextRasteriser::hasGlyph(const std::string& fontFile, int codepoint)
{
    const FontFile* f = file(fontFile);
    // Index 0 is the font's missing-glyph box, so it does not count as a glyph of its own.
    return f && stbtt_FindGlyphIndex(&f->info, codepoint) != 0;
}

Size TextRasteriser::measure(const std::string& fontFile, float size, const std::string& text)
{
    // 12.4 is measured as 12, and anything that rounds below 1 as 1. render() takes its size
    // unrounded, so a caller that wants matching boxes passes it the rounded one.
    const Sized* s = sized(fontFile, std::max(1.0f, std::round(size)));
    if (!s)
        return {};
    const Line line = layOut(*s, text);
    return {static_cast<float>(line.width), static_cast<float>(line.height)};
}

TextBitmap TextRasteriser::render(const std::string& fontFile, float pixels,
                                  const std::string& text)
{
    TextBitmap bitmap;
    const Sized* s = text.empty() ? nullptr : sized(fontFile, std::max(1.0f, pixels));
    if (!s)
        return bitmap;
    const Line line = layOut(*s, text);
    // At least one pixel each way, so a line without width still gives a bitmap that can be used.
    bitmap.width = std::max(1, line.width);
    bitmap.height = std::max(1, line.height);
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < line.cps.size(); ++i) {
        const float pen = line.pens[i];
        const float shift = pen - std::floor(pen);
        const int index = s->file->readableGlyph(line.cps[i]);
        if (index < 0)
            continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The same scale and pen fraction as in layOut(), so this box is the one the line was
        // sized for.
        stbtt_GetGlyphBitmapBoxSubpixel(&s->file->info, index, s->scale, s->scale, shift, 0, &x0,
                                        &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw <= 0 || gh <= 0)
            continue;
        // Cleared for each glyph, as the buffer is reused; its rows are gw bytes apart, which is
        // the stride passed below.
        glyph.assign(static_cast<std::size_t>(gw) * gh, 0);
        stbtt_MakeGlyphBitmapSubpixel(&s->file->info, glyph.data(), gw, gh, gw, s->scale, s->scale,
                                      shift, 0, index);
        // Neighbouring glyphs may overlap by a pixel: the darker coverage wins.
        const int left = static_cast<int>(std::floor(pen)) + x0;
        const int top = line.baseline + y0;
        for (int y = 0; y < gh; ++y) {
            const int by = top + y;
            // Pixels outside the bitmap are dropped instead of being written past the coverage
            // array.
            if (by < 0 || by >= bitmap.height)
                continue;
            for (int x = 0; x < gw; ++x) {
                const int bx = left + x;
                if (bx < 0 || bx >= bitmap.width)
                    continue;
                unsigned char& c =
                    bitmap.coverage[static_cast<std::size_t>(by) * bitmap.width + bx];
                c = std::max(c, glyph[static_cast<std::size_t>(y) * gw + x]);
            }
        }
    }
    return bitmap;
}

Size RasterTextMeasurer::measure(const std::string& fontFile, float size, const std::string& text)
{
    // has() opens the font on first use, and its answer is remembered, so asking again costs a map
    // lookup.
    if (!fonts_->has(fontFile))
        return fallback_.measure(fontFile, size, text);
    return fonts_->measure(fontFile, size, text);
}

} // namespace platform
