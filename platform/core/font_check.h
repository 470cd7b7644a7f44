#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// What the rasteriser may be asked of a TrueType font, which it reads without checking what the
// font says. When the font is opened: every structure it reads for measuring and kerning a line
// lies inside its table, and every glyph the character map names exists; outlines in CFF form
// and character maps it cannot read are refused. Each glyph's outline is checked the first time
// it is drawn: it lies within its own bytes, and no composite glyph is made of itself.
class FontCheck {
public:
    // A table of the font, and reads within it that say whether they stayed inside.
    struct Table {
        const unsigned char* data = nullptr;
        std::uint64_t length = 0;

        bool present() const { return data != nullptr; }
        bool has(std::uint64_t at, std::uint64_t bytes) const
        {
            return at <= length && bytes <= length - at;
        }
        unsigned u16(std::uint64_t at) const { return (unsigned(data[at]) << 8) | data[at + 1]; }
        int s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
        std::uint32_t u32(std::uint64_t at) const
        {
            return (std::uint32_t(u16(at)) << 16) | u16(at + 2);
        }
    };

    // The font at `start` in the file; false when the rasteriser must not read it at all.
    bool open(const unsigned char* data, std::size_t size, std::size_t start);
    // Whether the glyph, with every glyph it is made of, can be drawn; a glyph the font does
    // not have is drawn as nothing, and can be.
    bool glyphReadable(unsigned glyph);

    // A part of a composite glyph: how far its points can land, as a factor of the part's own
    // reach and a shift, across and up.
    struct Part {
        unsigned glyph = 0;
        std::pair<float, float> reachX{1, 0}, reachY{1, 0};
    };

private:
    Table glyphBytes(unsigned glyph) const;

    Table loca_, glyf_;
    bool longOffsets_ = false;
    unsigned glyphs_ = 0;
    int farthest_ = 0;
    std::vector<signed char> known_; // 0: not checked yet, 1: readable, -1: not, 2: being checked
    std::vector<int> extent_;        // how far a readable glyph's points lie from the origin
};

} // namespace platform
