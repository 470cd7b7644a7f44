#pragma once

#include "platform/core/texture_cache.h"
#include "platform/sdl/canvas.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform::sdl {

struct NativeTexture;

// Decodes PNG and JPEG files into textures of one canvas.
//
// The game empties the texture cache while pictures are still on screen and then asks for
// them again; a picture that some sprite still holds is handed back without decoding it twice.
class SdlImageLoader : public ImageLoader {
public:
    explicit SdlImageLoader(const Canvas& canvas);
    bool load(const std::string& path, Texture& out) override;
    // Files decoded so far by every loader (each decode reads and unpacks the whole file).
    static std::size_t decodeCount();

private:
    SDL_Renderer* renderer_;
    std::weak_ptr<void> lifetime_;
    struct Decoded {
        std::weak_ptr<NativeTexture> native;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<std::string, Decoded> decoded_;
};

} // namespace platform::sdl
