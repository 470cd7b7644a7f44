#pragma once

#include "platform/core/geometry.h"
#include "platform/core/label.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One line of text: coverage from 0 (none) to 255 (inside a glyph) a pixel, rows from the top.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> coverage;
};

// TrueType fonts of the asset pack by file name, rasterised without hinting. Sizes are the em
// in pixels, as the desktop's font libraries take them. A font file is opened once, whatever
// the sizes it is drawn at; one that is missing or is not a font falls back to a font of the
// system (one warning line per name).
//
// A line is as wide as its advance and as high as the font's ascent to descent, grown by any
// ink that reaches beyond them (an accent above the ascent, a tail below the descent), so that
// nothing drawn is cut off and measured and drawn boxes are the same.
class TextRasteriser {
public:
    TextRasteriser();
    ~TextRasteriser();
    TextRasteriser(const TextRasteriser&) = delete;
    TextRasteriser& operator=(const TextRasteriser&) = delete;

    // False when neither the font nor any fallback can be opened.
    bool has(const std::string& fontFile);
    // True when the font the name opens (or its fallback) has a glyph of its own for the code
    // point, rather than drawing its box for a missing one.
    bool hasGlyph(const std::string& fontFile, int codepoint);
    // The line's size at `size` rounded to whole pixels, as render() draws it at that size.
    Size measure(const std::string& fontFile, float size, const std::string& text);
    // The line at `pixels` to the em; empty when there is no font or no text.
    TextBitmap render(const std::string& fontFile, float pixels, const std::string& text);
    // Font files held open.
    std::size_t openFiles() const { return files_.size(); }

    struct FontFile;
    struct Sized;

private:
    const FontFile* file(const std::string& fontFile);
    const Sized* sized(const std::string& fontFile, float pixels);

    std::map<std::string, const FontFile*> byName_;
    std::map<std::string, std::unique_ptr<FontFile>> files_;
    std::map<std::pair<std::string, float>, std::unique_ptr<Sized>> sizes_;
};

// Sizes text as a TextRasteriser draws it; with no font at all, by the fixed rule.
class RasterTextMeasurer : public TextMeasurer {
public:
    explicit RasterTextMeasurer(std::shared_ptr<TextRasteriser> fonts) : fonts_(std::move(fonts)) {}
    Size measure(const std::string& fontFile, float size, const std::string& text) override;

private:
    std::shared_ptr<TextRasteriser> fonts_;
    ApproximateTextMeasurer fallback_;
};

} // namespace platform
