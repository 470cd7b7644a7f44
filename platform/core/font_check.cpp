#include "platform/core/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

using Table = FontCheck::Table;

// Points are kept in 16 bits: a composite's parts must land within them, with room for
// rounding.
constexpr float kFarthestPoint = 32000.0f;

struct Font {
    Table cmap, head, hhea, hmtx, maxp, loca, glyf, kern, gpos;
    unsigned glyphs = 0;
    // No box, advance or line of a real font reaches this far from the origin, in font units;
    // beyond it a line of text would take more memory than the screen.
    int farthest = 0;
};

std::uint32_t tagOf(const char* t)
{
    return (std::uint32_t(static_cast<unsigned char>(t[0])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(t[1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(t[2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(t[3]));
}

// The table directory lies within the file, and so does every table it names; the first
// table of each name is the one read, as the rasteriser reads it.
bool readDirectory(const unsigned char* data, std::size_t size, std::size_t start, Font& font)
{
    const Table file{data, size};
    if (!file.has(start, 12))
        return false;
    const std::uint32_t version = file.u32(start);
    if (version != 0x00010000u && version != tagOf("true"))
        return false; // CFF outlines ("OTTO") are read by code that trusts its sizes
    const unsigned tables = file.u16(start + 4);
    if (tables == 0 || !file.has(start + 12, std::uint64_t{tables} * 16))
        return false;
    struct Want {
        const char* tag;
        Table* table;
    };
    const Want wanted[] = {{"cmap", &font.cmap}, {"head", &font.head}, {"hhea", &font.hhea},
                           {"hmtx", &font.hmtx}, {"maxp", &font.maxp}, {"loca", &font.loca},
                           {"glyf", &font.glyf}, {"kern", &font.kern}, {"GPOS", &font.gpos}};
    for (unsigned i = 0; i < tables; ++i) {
        const std::uint64_t record = start + 12 + std::uint64_t{i} * 16;
        const std::uint64_t offset = file.u32(record + 8);
        const std::uint64_t length = file.u32(record + 12);
        if (!file.has(offset, length))
            return false;
        for (const Want& w : wanted)
            if (file.u32(record) == tagOf(w.tag) && !w.table->present())
                *w.table = Table{data + offset, length};
    }
    return font.cmap.present() && font.head.present() && font.hhea.present() &&
           font.hmtx.present() && font.maxp.present() && font.loca.present() &&
           font.glyf.present() && font.head.has(0, 54) && font.hhea.has(0, 36) &&
           font.maxp.has(0, 6);
}

// The character map the rasteriser picks (the last Unicode one) can be searched for any code
// point without a read outside it, and names only glyphs the font has.
bool cmapSafe(const Font& font)
{
    const Table& t = font.cmap;
    if (!t.has(0, 4))
        return false;
    const unsigned records = t.u16(2);
    if (!t.has(4, std::uint64_t{records} * 8))
        return false;
    std::uint64_t at = 0;
    for (unsigned i = 0; i < records; ++i) {
        const std::uint64_t r = 4 + std::uint64_t{i} * 8;
        const unsigned platformId = t.u16(r), encoding = t.u16(r + 2);
        if (platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10)))
            at = t.u32(r + 4);
    }
    if (at == 0 || !t.has(at, 4))
        return false;
    auto glyphOk = [&](std::uint64_t g) { return g < font.glyphs; };
    switch (t.u16(at)) {
    case 0: {
        const unsigned bytes = t.u16(at + 2);
        if (bytes < 6 || !t.has(at, bytes))
            return false;
        for (unsigned i = 6; i < bytes; ++i)
            if (!glyphOk(t.data[at + i]))
                return false;
        return true;
    }
    case 6: {
        if (!t.has(at, 10))
            return false;
        const unsigned count = t.u16(at + 8);
        if (!t.has(at + 10, std::uint64_t{count} * 2))
            return false;
        for (unsigned i = 0; i < count; ++i)
            if (!glyphOk(t.u16(at + 10 + 2 * std::uint64_t{i})))
                return false;
        return true;
    }
    case 4: {
        if (!t.has(at, 14))
            return false;
        const unsigned segments = t.u16(at + 6) >> 1;
        if (segments == 0 || !t.has(at + 14, std::uint64_t{segments} * 8 + 2))
            return false;
        // The binary search steps by the header's own numbers: they must be the ones the
        // segment count gives, or it walks off the segments.
        unsigned power = 1, log = 0;
        while (power * 2 <= segments) {
            power *= 2;
            ++log;
        }
        if ((t.u16(at + 8) >> 1) != power || t.u16(at + 10) != log ||
            (t.u16(at + 12) >> 1) != segments - power)
            return false;
        const std::uint64_t ends = at + 14;
        const std::uint64_t starts = ends + 2 * std::uint64_t{segments} + 2;
        const std::uint64_t deltas = starts + 2 * std::uint64_t{segments};
        const std::uint64_t ranges = deltas + 2 * std::uint64_t{segments};
        // Segments of a real map do not overlap: more code points than there are is a map
        // that would take minutes to check.
        std::uint64_t codePoints = 0;
        for (unsigned s = 0; s < segments; ++s) {
            const unsigned first = t.u16(starts + 2 * std::uint64_t{s}),
                           last = t.u16(ends + 2 * std::uint64_t{s});
            if (first > last)
                continue;
            codePoints += last - first + 1;
            if (codePoints > 0x10000)
                return false;
            const unsigned offset = t.u16(ranges + 2 * std::uint64_t{s});
            for (unsigned c = first; c <= last; ++c) {
                unsigned glyph = 0;
                if (offset == 0) {
                    glyph =
                        (c + static_cast<unsigned>(t.s16(deltas + 2 * std::uint64_t{s}))) & 0xffffu;
                } else {
                    const std::uint64_t entry =
                        ranges + 2 * std::uint64_t{s} + offset + 2 * std::uint64_t(c - first);
                    if (!t.has(entry, 2))
                        return false;
                    glyph = t.u16(entry);
                }
                if (!glyphOk(glyph))
                    return false;
            }
        }
        return true;
    }
    case 12:
    case 13: {
        if (!t.has(at, 16))
            return false;
        const std::uint64_t groups = t.u32(at + 12);
        if (!t.has(at + 16, groups * 12))
            return false;
        for (std::uint64_t g = 0; g < groups; ++g) {
            const std::uint64_t first = t.u32(at + 16 + g * 12);
            const std::uint64_t last = t.u32(at + 16 + g * 12 + 4);
            const std::uint64_t glyph = t.u32(at + 16 + g * 12 + 8);
            if (first > last)
                continue;
            if (!glyphOk(t.u16(at) == 12 ? glyph + (last - first) : glyph))
                return false;
        }
        return true;
    }
    default:
        return false; // formats the rasteriser cannot read, and would stop at
    }
}

// One glyph's outline lies within its own bytes. A simple glyph's `extent` is the farthest its
// points lie from the origin; a composite's parts are listed in `parts`.
bool glyphSafe(const Table& g, int farthest, int& extent, std::vector<FontCheck::Part>& parts)
{
    extent = 0;
    if (g.length == 0)
        return true;
    if (!g.has(0, 10))
        return false;
    for (int i = 1; i <= 4; ++i)
        if (g.s16(2 * std::uint64_t(i)) > farthest || g.s16(2 * std::uint64_t(i)) < -farthest)
            return false;
    const int contours = g.s16(0);
    if (contours > 0) {
        std::uint64_t at = 10;
        if (!g.has(at, 2 * std::uint64_t(contours) + 2))
            return false;
        int previous = -1, lastStart = 0;
        for (int c = 0; c < contours; ++c) {
            const int end = static_cast<int>(g.u16(at + 2 * std::uint64_t(c)));
            if (end <= previous)
                return false;
            lastStart = previous + 1;
            previous = end;
        }
        const unsigned points = static_cast<unsigned>(previous) + 1;
        at += 2 * std::uint64_t(contours);
        at += 2 + g.u16(at);
        // Each flag, or flag and repeat count, stands for one or more points; the x and then
        // the y coordinates follow all the flags.
        std::vector<unsigned char> flags;
        flags.reserve(points);
        while (flags.size() < points) {
            if (!g.has(at, 1))
                return false;
            const unsigned char flag = g.data[at++];
            std::size_t times = 1;
            if (flag & 8) {
                if (!g.has(at, 1))
                    return false;
                times += g.data[at++];
            }
            flags.insert(flags.end(), std::min<std::size_t>(times, points - flags.size()), flag);
        }
        // A last contour of one point off the curve sends the rasteriser looking for the point
        // after it, past the glyph's points.
        if (lastStart == previous && !(flags.back() & 1))
            return false;
        // Points as the rasteriser places them: short steps signed by the flags, long ones
        // given whole, each sum kept to 16 bits.
        for (const unsigned char shortBit : {2, 4}) {
            const unsigned char sameBit = shortBit == 2 ? 16 : 32;
            std::int32_t v = 0;
            for (const unsigned char flag : flags) {
                if (flag & shortBit) {
                    if (!g.has(at, 1))
                        return false;
                    const int step = g.data[at++];
                    v += (flag & sameBit) ? step : -step;
                } else if (!(flag & sameBit)) {
                    if (!g.has(at, 2))
                        return false;
                    v += g.s16(at);
                    at += 2;
                }
                const int placed = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
                extent = std::max(extent, placed < 0 ? -placed : placed);
            }
        }
        return true;
    }
    if (contours < 0) {
        std::uint64_t at = 10;
        for (bool more = true; more;) {
            if (!g.has(at, 4))
                return false;
            const unsigned flags = g.u16(at);
            FontCheck::Part part;
            part.glyph = g.u16(at + 2);
            at += 4;
            // Parts placed by matching points are not read by the rasteriser, which would stop.
            if (!(flags & 2) || !g.has(at, (flags & 1) ? 4 : 2))
                return false;
            const bool words = flags & 1;
            const float dx =
                words ? static_cast<float>(g.s16(at)) : static_cast<signed char>(g.data[at]);
            const float dy = words ? static_cast<float>(g.s16(at + 2))
                                   : static_cast<signed char>(g.data[at + 1]);
            at += words ? 4 : 2;
            // The 2 x 2 transform, in 2.14 fixed point.
            float m[4] = {1, 0, 0, 1};
            const int terms = (flags & 8) ? 1 : (flags & 0x40) ? 2 : (flags & 0x80) ? 4 : 0;
            if (!g.has(at, 2 * std::uint64_t(terms)))
                return false;
            auto term = [&](int i) {
                return static_cast<float>(g.s16(at + 2 * std::uint64_t(i))) / 16384.0f;
            };
            if (terms == 1)
                m[0] = m[3] = term(0);
            else if (terms == 2)
                m[0] = term(0), m[3] = term(1);
            else if (terms == 4)
                m[0] = term(0), m[1] = term(1), m[2] = term(2), m[3] = term(3);
            at += 2 * std::uint64_t(terms);
            // How far the part's points can land, for a part whose own reach e: the
            // rasteriser turns and scales them and keeps them to 16 bits.
            const float scaleX = std::sqrt(m[0] * m[0] + m[1] * m[1]);
            const float scaleY = std::sqrt(m[2] * m[2] + m[3] * m[3]);
            part.reachX = {scaleX * (std::fabs(m[0]) + std::fabs(m[2])), scaleX * std::fabs(dx)};
            part.reachY = {scaleY * (std::fabs(m[1]) + std::fabs(m[3])), scaleY * std::fabs(dy)};
            parts.push_back(part);
            more = (flags & 0x20) != 0;
        }
    }
    return true;
}

// Every glyph lies inside the glyph table where the location table says.
bool locationsSafe(const Font& font)
{
    if (font.head.u16(50) > 1)
        return false;
    const std::uint64_t entry = font.head.u16(50) == 1 ? 4 : 2;
    if (!font.loca.has(0, (std::uint64_t{font.glyphs} + 1) * entry))
        return false;
    std::uint64_t previous = 0;
    for (unsigned i = 0; i <= font.glyphs; ++i) {
        const std::uint64_t at =
            entry == 4 ? font.loca.u32(i * entry) : std::uint64_t{font.loca.u16(i * entry)} * 2;
        if (at < previous || at > font.glyf.length)
            return false;
        previous = at;
    }
    return true;
}

// The pair table the rasteriser searches when there is no GPOS.
bool kernSafe(const Table& t)
{
    if (!t.present())
        return true;
    if (!t.has(0, 4))
        return false;
    if (t.u16(2) < 1)
        return true;
    if (!t.has(0, 10))
        return false;
    if (t.u16(8) != 1)
        return true;
    return t.has(0, 12) && t.has(18, std::uint64_t{t.u16(10)} * 6);
}

// The highest index a coverage table can give, or -1 for one the rasteriser ignores; false
// when the table itself runs out of the GPOS table.
bool coverageSafe(const Table& t, std::uint64_t at, long& highest)
{
    highest = -1;
    if (!t.has(at, 4))
        return false;
    const unsigned count = t.u16(at + 2);
    switch (t.u16(at)) {
    case 1:
        if (!t.has(at + 4, std::uint64_t{count} * 2))
            return false;
        highest = static_cast<long>(count) - 1;
        return true;
    case 2:
        if (!t.has(at + 4, std::uint64_t{count} * 6))
            return false;
        for (unsigned r = 0; r < count; ++r) {
            const std::uint64_t range = at + 4 + std::uint64_t{r} * 6;
            const long first = t.u16(range), last = t.u16(range + 2);
            if (last >= first)
                highest = std::max(highest, static_cast<long>(t.u16(range + 4)) + last - first);
        }
        return true;
    default:
        return true;
    }
}

bool classesSafe(const Table& t, std::uint64_t at)
{
    if (!t.has(at, 2))
        return false;
    switch (t.u16(at)) {
    case 1:
        return t.has(at, 6) && t.has(at + 6, std::uint64_t{t.u16(at + 4)} * 2);
    case 2:
        return t.has(at, 4) && t.has(at + 4, std::uint64_t{t.u16(at + 2)} * 6);
    default:
        return true;
    }
}

// The pair-adjustment lookups the rasteriser kerns with, read as it reads them: every table
// an offset names, at every index a coverage table can give.
bool gposSafe(const Table& t)
{
    if (!t.present())
        return true;
    if (!t.has(0, 4))
        return false;
    if (t.u16(0) != 1 || t.u16(2) != 0)
        return true;
    if (!t.has(0, 10))
        return false;
    const std::uint64_t list = t.u16(8);
    if (!t.has(list, 2))
        return false;
    const unsigned lookups = t.u16(list);
    if (!t.has(list + 2, std::uint64_t{lookups} * 2))
        return false;
    for (unsigned i = 0; i < lookups; ++i) {
        const std::uint64_t lookup = list + t.u16(list + 2 + 2 * std::uint64_t{i});
        if (!t.has(lookup, 6))
            return false;
        if (t.u16(lookup) != 2)
            continue;
        const unsigned subtables = t.u16(lookup + 4);
        if (!t.has(lookup + 6, std::uint64_t{subtables} * 2))
            return false;
        for (unsigned s = 0; s < subtables; ++s) {
            const std::uint64_t sub = lookup + t.u16(lookup + 6 + 2 * std::uint64_t{s});
            long highest = -1;
            if (!t.has(sub, 4) || !coverageSafe(t, sub + t.u16(sub + 2), highest))
                return false;
            if (highest < 0)
                continue;
            const unsigned format = t.u16(sub);
            if (format != 1 && format != 2)
                continue;
            if (!t.has(sub, 8))
                return false;
            if (t.u16(sub + 4) != 4 || t.u16(sub + 6) != 0)
                continue;
            if (format == 1) {
                // Each covered glyph's pair set is looked up before its index is checked
                // against the count of pair sets.
                if (!t.has(sub, 10) ||
                    !t.has(sub + 10, (static_cast<std::uint64_t>(highest) + 1) * 2))
                    return false;
                const unsigned sets = t.u16(sub + 8);
                for (long c = 0; c <= highest; ++c) {
                    const std::uint64_t set =
                        sub + t.u16(sub + 10 + 2 * static_cast<std::uint64_t>(c));
                    if (!t.has(set, 2))
                        return false;
                    if (static_cast<unsigned long>(c) < sets &&
                        !t.has(set + 2, std::uint64_t{t.u16(set)} * 4))
                        return false;
                }
            } else {
                if (!t.has(sub, 16) || !classesSafe(t, sub + t.u16(sub + 8)) ||
                    !classesSafe(t, sub + t.u16(sub + 10)))
                    return false;
                const std::uint64_t cells = std::uint64_t{t.u16(sub + 12)} * t.u16(sub + 14);
                if (!t.has(sub + 16, cells * 2))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

bool FontCheck::open(const unsigned char* data, std::size_t size, std::size_t start)
{
    Font font;
    if (!readDirectory(data, size, start, font))
        return false;
    font.glyphs = font.maxp.u16(4);
    // The em sets the scale: a font with none would draw at an infinite size.
    const unsigned unitsPerEm = font.head.u16(18);
    if (font.glyphs == 0 || unitsPerEm < 16)
        return false;
    font.farthest = 8 * static_cast<int>(unitsPerEm);
    const int ascent = font.hhea.s16(4), descent = font.hhea.s16(6);
    if (ascent > font.farthest || descent < -font.farthest)
        return false;
    // Advances: one long entry at least, and a bearing for every glyph after the long ones.
    const unsigned longMetrics = font.hhea.u16(34);
    const std::uint64_t shortMetrics = font.glyphs > longMetrics ? font.glyphs - longMetrics : 0;
    if (longMetrics == 0 || !font.hmtx.has(0, std::uint64_t{longMetrics} * 4 + shortMetrics * 2))
        return false;
    for (unsigned i = 0; i < longMetrics; ++i)
        if (font.hmtx.u16(4 * std::uint64_t{i}) > static_cast<unsigned>(font.farthest))
            return false;
    if (!cmapSafe(font) || !locationsSafe(font) || !kernSafe(font.kern) || !gposSafe(font.gpos))
        return false;
    loca_ = font.loca;
    glyf_ = font.glyf;
    longOffsets_ = font.head.u16(50) == 1;
    glyphs_ = font.glyphs;
    farthest_ = font.farthest;
    known_.assign(glyphs_, 0);
    extent_.assign(glyphs_, 0);
    return true;
}

Table FontCheck::glyphBytes(unsigned glyph) const
{
    auto at = [&](unsigned i) -> std::uint64_t {
        return longOffsets_ ? loca_.u32(std::uint64_t{i} * 4)
                            : std::uint64_t{loca_.u16(std::uint64_t{i} * 2)} * 2;
    };
    const std::uint64_t from = at(glyph);
    return Table{glyf_.data + from, at(glyph + 1) - from};
}

// Depth first through the glyph's parts, each glyph's verdict kept: a part met again on the
// path that leads to it is a loop, which the rasteriser would follow without end.
bool FontCheck::glyphReadable(unsigned glyph)
{
    if (glyph >= glyphs_)
        return true; // drawn as nothing, without a read
    if (known_[glyph] != 0)
        return known_[glyph] > 0;
    constexpr std::size_t kDeepest = 16;
    struct Step {
        unsigned glyph;
        std::vector<Part> parts;
        std::size_t next = 0;
    };
    std::vector<Step> path;
    auto enter = [&](unsigned g) {
        Step step{g, {}, 0};
        const bool alone = glyphSafe(glyphBytes(g), farthest_, extent_[g], step.parts);
        known_[g] = alone ? 2 : -1; // 2: on the path
        path.push_back(std::move(step));
        return alone;
    };
    auto fail = [&] {
        for (const Step& step : path)
            known_[step.glyph] = -1;
        return false;
    };
    if (!enter(glyph))
        return fail();
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == step.parts.size()) {
            // Every part is readable: the composite is, if its points stay within 16 bits.
            float reach = static_cast<float>(extent_[step.glyph]); // a simple glyph's own
            for (const Part& p : step.parts) {
                const float e = p.glyph < glyphs_ ? static_cast<float>(extent_[p.glyph]) : 0;
                reach = std::max({reach, p.reachX.first * e + p.reachX.second,
                                  p.reachY.first * e + p.reachY.second});
            }
            if (reach > kFarthestPoint)
                return fail();
            extent_[step.glyph] = static_cast<int>(std::ceil(reach));
            known_[step.glyph] = 1;
            path.pop_back();
            continue;
        }
        const unsigned part = step.parts[step.next++].glyph;
        if (part >= glyphs_ || known_[part] == 1)
            continue;
        if (known_[part] != 0 || path.size() == kDeepest || !enter(part))
            return fail();
    }
    return true;
}

} // namespace platform
