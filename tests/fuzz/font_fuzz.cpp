// The font reader on any bytes as a font file: a file it accepts is measured and drawn without
// a read outside it, and a file it refuses leaves the text to a fallback or to boxes.

#include "platform/core/text_raster.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string font = fuzz::scratchDir() + "font.ttf";
    fuzz::writeInput(font, data, size);
    platform::TextRasteriser fonts;
    if (!fonts.has(font))
        return 0;
    // Letters, figures, accents, a pair that kerns, and code points past the basic plane.
    for (const char* text : {"AV Wa To 0123", "\xc3\x84\xc3\xa9\xc3\xb1!", "\xf0\x9f\x90\x9f~"}) {
        const platform::Size box = fonts.measure(font, 17, text);
        const platform::TextBitmap line = fonts.render(font, 17, text);
        check(box.width >= 0 && box.height >= 0);
        check(line.coverage.size() == static_cast<std::size_t>(line.width) * line.height);
    }
    fonts.hasGlyph(font, 0x1F41F);
    return 0;
}
