/*
 * Measures and rasterises single lines of text with stb_truetype. A font file is loaded on first
 * use and kept in faces_, so later calls share the parsed face. Measuring and rendering both
 * decode the text with codepoints, scale with emScale and place glyphs with layout, which keeps a
 * label's measured box and its bitmap in step. StbTextMeasurer goes to its fallback when the font
 * cannot be loaded.
 */
#include "platform/web/text.h"

#include "platform/core/log.h"
#include "platform/core/texture_cache.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::web {

// info points into data, so data must stay alive and unchanged once stbtt_InitFont has run. The
// three metrics are in unscaled font units, and descent is normally negative.
struct FontFace {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// UTF-8 to code points; a broken sequence becomes U+FFFD rather than stopping the line.
std::vector<int> codepoints(const std::string& text)
{
    std::vector<int> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A stray continuation byte or an invalid lead byte matches no case below and stays
        // U+FFFD. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        int cp = 0xFFFD, extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1F, extra = 1;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F, extra = 2;
        } else if ((c >> 3) == 0x1E) {
            cp = c & 0x07, extra = 3;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // The byte that breaks a sequence is not consumed: C3 41 yields U+FFFD and then A.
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

float emScale(const FontFace& f, float pixels)
{
    // The size is that of the em square, not ascent to descent: 20 pixels with 1000 units per em
    // gives 0.02.
    return stbtt_ScaleForMappingEmToPixels(&f.info, pixels);
}

// Pen positions in font units scaled by `scale`, kerning included; returns the advance.
float layout(const FontFace& f, const std::vector<int>& cps, float scale, std::vector<float>* xs)
{
    float x = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (xs)
            xs->push_back(x);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, cps[i], &advance, &bearing);
        x += static_cast<float>(advance) * scale;
        // Kerning belongs to a pair, so the last glyph adds none.
        if (i + 1 < cps.size())
            x += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, cps[i], cps[i + 1])) *
                 scale;
    }
    return x;
}

} // namespace

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

FontFace* FontCache::face(const std::string& fontFile)
{
    auto it = faces_.find(fontFile);
    // A failed load is remembered as well, so a missing font is neither opened nor parsed again.
    if (it != faces_.end())
        return it->second->ok ? it->second.get() : nullptr;
    auto f = std::make_unique<FontFace>();
    if (std::FILE* file = std::fopen(assetPath(fontFile).c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        if (size > 0) {
            f->data.resize(static_cast<std::size_t>(size));
            // A short read empties the data and so ends in the same failure path as a missing
            // file.
            if (std::fread(f->data.data(), 1, f->data.size(), file) != f->data.size())
                f->data.clear();
        }
        std::fclose(file);
    }
    if (!f->data.empty() &&
        stbtt_InitFont(&f->info, f->data.data(), stbtt_GetFontOffsetForIndex(f->data.data(), 0))) {
        f->ok = true;
        stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    } else {
        warnOnce("font:" + fontFile, "missing font " + fontFile + ", text shown as boxes");
    }
    // Taken before the move below empties f; the face itself stays at the same address on the
    // heap.
    FontFace* result = f->ok ? f.get() : nullptr;
    faces_.emplace(fontFile, std::move(f));
    return result;
}

bool FontCache::has(const std::string& fontFile)
{
    return face(fontFile) != nullptr;
}

Size FontCache::measure(const std::string& fontFile, float size, const std::string& text)
{
    const FontFace* f = face(fontFile);
    if (!f)
        return {};
    // render rounds the same way before applying its pixel scale, so 13.4 is 13 points in both.
    const float points = std::max(1.0f, std::round(size));
    const float scale = emScale(*f, points);
    // Subtracting the negative descent adds it: 905 and -212 at scale 0.02 give 22.34, rounded up
    // to 23.
    const float height = std::ceil(static_cast<float>(f->ascent - f->descent) * scale);
    const float width = std::ceil(layout(*f, codepoints(text), scale, nullptr));
    return {width, height};
}

TextBitmap FontCache::render(const std::string& fontFile, float size, float pixelScale,
                             const std::string& text)
{
    TextBitmap bitmap;
    const FontFace* f = face(fontFile);
    if (!f || text.empty())
        return bitmap;
    const float pixels = std::max(1.0f, std::round(size)) * pixelScale;
    const float scale = emScale(*f, pixels);
    const std::vector<int> cps = codepoints(text);
    std::vector<float> xs;
    const float advance = layout(*f, cps, scale, &xs);
    const float baseline = std::ceil(static_cast<float>(f->ascent) * scale);
    // The minimum of one pixel keeps the bitmap valid when the text has no advance.
    bitmap.width = std::max(1, static_cast<int>(std::ceil(advance)));
    bitmap.height = std::max(1, static_cast<int>(std::ceil((f->ascent - f->descent) * scale)));
    std::vector<unsigned char> coverage(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        // The fraction goes to the rasteriser and the whole part to left: a pen at 12.25 draws
        // with shift 0.25 from column 12 + x0.
        const float shift = xs[i] - std::floor(xs[i]);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(&f->info, cps[i], scale, scale, shift, 0, &x0, &y0, &x1,
                                            &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box; its advance is already in xs.
        if (gw <= 0 || gh <= 0)
            continue;
        glyph.assign(static_cast<std::size_t>(gw) * gh, 0);
        stbtt_MakeCodepointBitmapSubpixel(&f->info, glyph.data(), gw, gh, gw, scale, scale, shift,
                                          0, cps[i]);
        // Neighbouring glyphs may overlap by a pixel: the darker coverage wins.
        const int left = static_cast<int>(std::floor(xs[i])) + x0;
        // Box rows count downwards from the baseline: with baseline 18, a y0 of -14 starts at row
        // 4.
        const int top = static_cast<int>(baseline) + y0;
        for (int y = 0; y < gh; ++y) {
            const int by = top + y;
            // Glyphs can reach beyond the box built from advances and font metrics; what sticks
            // out is cut off, as it would otherwise be written outside coverage.
            if (by < 0 || by >= bitmap.height)
                continue;
            for (int x = 0; x < gw; ++x) {
                const int bx = left + x;
                if (bx < 0 || bx >= bitmap.width)
                    continue;
                unsigned char& c = coverage[static_cast<std::size_t>(by) * bitmap.width + bx];
                c = std::max(c, glyph[static_cast<std::size_t>(y) * gw + x]);
            }
        }
    }
    // White pixels with coverage only in alpha let the text take any colour by multiplication.
    bitmap.rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        bitmap.rgba[i * 4 + 0] = 255;
        bitmap.rgba[i * 4 + 1] = 255;
        bitmap.rgba[i * 4 + 2] = 255;
        bitmap.rgba[i * 4 + 3] = coverage[i];
    }
    return bitmap;
}

Size StbTextMeasurer::measure(const std::string& fontFile, float size, const std::string& text)
{
    // This check loads the font if needed, and the measurement below then reuses the cached face.
    if (!fonts_->has(fontFile))
        return fallback_.measure(fontFile, size, text);
    return fonts_->measure(fontFile, size, text);
}

} // namespace platform::web
