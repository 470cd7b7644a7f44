#pragma once

#include "platform/core/label.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::web {

struct FontFace;

// One line of text rasterised white on transparent, rows from the top.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// TrueType fonts from the asset pack by file name, read once, through stb_truetype. Sizes are
// the em in pixels, as the desktop's font library takes them, so layouts match.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // False when the font file is missing or unreadable (one warning line per name).
    bool has(const std::string& fontFile);
    Size measure(const std::string& fontFile, float size, const std::string& text);
    // At `size` times `scale` pixels per point; empty when the font is missing or the text is.
    TextBitmap render(const std::string& fontFile, float size, float scale,
                      const std::string& text);

private:
    FontFace* face(const std::string& fontFile);
    std::map<std::string, std::unique_ptr<FontFace>> faces_;
};

class StbTextMeasurer : public TextMeasurer {
public:
    explicit StbTextMeasurer(std::shared_ptr<FontCache> fonts) : fonts_(std::move(fonts)) {}
    Size measure(const std::string& fontFile, float size, const std::string& text) override;

private:
    std::shared_ptr<FontCache> fonts_;
    ApproximateTextMeasurer fallback_;
};

} // namespace platform::web
