#include "platform/sdl/image_loader.h"

#include "platform/core/picture_file.h"
#include "platform/sdl/native_texture.h"
#include "platform/sdl/picture_rows.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace platform::sdl {

std::size_t NativeTexture::decodes = 0;

NativeTexture::~NativeTexture()
{
    if (texture && !lifetime.expired())
        SDL_DestroyTexture(texture);
}

void NativeTexture::release()
{
    if (texture && !lifetime.expired())
        SDL_DestroyTexture(texture);
    texture = nullptr;
    tried = false;
}

SDL_Texture* NativeTexture::get()
{
    if (!tried)
        decode();
    return texture;
}

bool NativeTexture::decode()
{
    tried = true;
    if (lifetime.expired())
        return false;
    // The header was checked when the picture was loaded, but the file may have changed since:
    // the bytes that are decoded are checked again, and never read beyond the size limit.
    PictureRows rows;
    std::string why;
    if (!rows.open(path, why))
        return false;
    width = rows.width();
    height = rows.height();
    // The rows go straight into the texture's own pixels: a big picture is never held twice
    // over while it is decoded. One pixel format for everything keeps the software renderer
    // on its fast paths.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (!texture)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
    for (int y = 0; ok && y < height; ++y) {
        const std::uint32_t* row = rows.next();
        ok = row != nullptr;
        if (ok)
            std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                        row, static_cast<std::size_t>(width) * 4);
    }
    if (pixels)
        SDL_UnlockTexture(texture);
    if (!ok) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
        return false;
    }
    ++decodes;
    opaque = rows.opaque();
    opacityKnown = true;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return true;
}

std::size_t SdlImageLoader::decodeCount()
{
    return NativeTexture::decodes;
}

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

    auto native = std::make_shared<NativeTexture>(path, renderer_, lifetime_);
    // The size from the file's header is enough until the picture is drawn. A file without a
    // PNG or JPEG header, or one too large, is never handed to the decoder.
    std::string why;
    if (!readPictureHeader(path, native->width, native->height, why)) {
        setFailure(why);
        return false;
    }
    decoded_[path] = {native, native->width, native->height};
    out.width = native->width;
    out.height = native->height;
    out.native = native;
    return true;
}

} // namespace platform::sdl
