#include "platform/sdl/image_loader.h"

#include "platform/sdl/native_texture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform::sdl {

NativeTexture::~NativeTexture()
{
    if (!lifetime.expired())
        SDL_DestroyTexture(texture);
}

namespace {

bool allOpaque(SDL_Surface* s)
{
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !s->format->palette)
        return true;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

} // namespace

SdlImageLoader::SdlImageLoader(const Canvas& canvas)
    : renderer_(canvas.renderer()), lifetime_(canvas.lifetime())
{
}

bool SdlImageLoader::load(const std::string& path, Texture& out)
{
    auto known = decoded_.find(path);
    if (known != decoded_.end()) {
        if (auto native = known->second.native.lock()) {
            out.width = known->second.width;
            out.height = known->second.height;
            out.native = native;
            return true;
        }
    }

    SDL_Surface* file = IMG_Load(path.c_str());
    if (!file)
        return false;
    ++decodes_;
    // One pixel format for everything keeps the software renderer on its fast paths.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    const bool fileHadAlpha = SDL_ISPIXELFORMAT_ALPHA(file->format->format) ||
                              file->format->palette || SDL_HasColorKey(file);
    SDL_FreeSurface(file);
    if (!argb)
        return false;
    const bool opaque = !fileHadAlpha || allOpaque(argb);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, argb);
    const int w = argb->w;
    const int h = argb->h;
    SDL_FreeSurface(argb);
    if (!texture)
        return false;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    auto native = std::make_shared<NativeTexture>(texture, opaque, lifetime_);
    decoded_[path] = {native, w, h};
    out.width = w;
    out.height = h;
    out.native = native;
    return true;
}

} // namespace platform::sdl
