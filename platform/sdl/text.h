#pragma once

#include "platform/core/label.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

// SDL_ttf's own tag name, declared here so that its header stays out of ours.
typedef struct _TTF_Font TTF_Font; // NOLINT(bugprone-reserved-identifier)

namespace platform::sdl {

// Fonts by file name and size, opened once. A font file that is missing falls back to a font
// of the system (one warning line per name); with no font at all, null.
class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    TTF_Font* get(const std::string& fontFile, float size);

private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// Sizes text as SDL2_ttf will draw it.
class TtfTextMeasurer : public TextMeasurer {
public:
    explicit TtfTextMeasurer(std::shared_ptr<FontCache> fonts) : fonts_(std::move(fonts)) {}
    Size measure(const std::string& fontFile, float size, const std::string& text) override;

private:
    std::shared_ptr<FontCache> fonts_;
    ApproximateTextMeasurer fallback_;
};

} // namespace platform::sdl
