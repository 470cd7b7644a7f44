/*
 * Opens fonts on demand at whole point sizes and measures text with them; the measurer takes its
 * font from the shared cache and turns to the approximate measurer when that yields null.
 */
#include "platform/sdl/text.h"

#include "platform/core/log.h"
#include "platform/core/texture_cache.h"

#include <SDL_ttf.h>

#include <cmath>

namespace platform::sdl {

namespace {

// Debian's DejaVu fonts: what the game falls back to when its own font is missing.
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

} // namespace

FontCache::~FontCache()
{
    // Once SDL_ttf has shut down, its fonts can no longer be closed, so the handles are left
    // alone.
    if (!TTF_WasInit())
        return;
    for (auto& [key, font] : fonts_)
        if (font)
            TTF_CloseFont(font);
}

TTF_Font* FontCache::get(const std::string& fontFile, float size)
{
    // Sizes that round alike share one font: 17.6 and 18.2 both give 18, while 0.3 rounds to 0 and
    // is raised to 1.
    const int points = std::max(1, static_cast<int>(std::lround(size)));
    const auto key = std::make_pair(fontFile, points);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;

    TTF_Font* font = TTF_OpenFont(assetPath(fontFile).c_str(), points);
    if (!font) {
        for (const char* fallback : kFallbackFonts) {
            font = TTF_OpenFont(fallback, points);
            if (font)
                break;
        }
        warnOnce("font:" + fontFile,
                 "missing font " + fontFile +
                     (font ? ", using a system font" : ", text shown as boxes"));
    }
    // Null is stored too, so a failed search of the disk is not repeated at each call.
    fonts_.emplace(key, font);
    return font;
}

Size TtfTextMeasurer::measure(const std::string& fontFile, float size, const std::string& text)
{
    TTF_Font* font = fonts_->get(fontFile, size);
    if (!font)
        return fallback_.measure(fontFile, size, text);
    int w = 0, h = 0;
    // Empty or unmeasurable text has no width but keeps the font's height.
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        w = 0;
        h = TTF_FontHeight(font);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

} // namespace platform::sdl
