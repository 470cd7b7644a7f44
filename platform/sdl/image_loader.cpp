#include "platform/sdl/image_loader.h"

#include "platform/core/picture_file.h"
#include "platform/sdl/native_texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

std::size_t NativeTexture::decodes = 0;

NativeTexture::~NativeTexture()
{
    if (texture && !lifetime.expired())
        SDL_DestroyTexture(texture);
}

namespace {

bool allOpaque(SDL_Surface* s)
{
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
    std::vector<std::uint8_t> bytes;
    std::string why;
    int headerWidth = 0;
    int headerHeight = 0;
    if (!readPictureFile(path, bytes, why) || !readPictureSize(bytes, headerWidth, headerHeight) ||
        !pictureSizeAllowed(headerWidth, headerHeight))
        return false;
    SDL_Surface* file =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!file)
        return false;
    if (!pictureSizeAllowed(file->w, file->h)) {
        SDL_FreeSurface(file);
        return false;
    }
    ++decodes;
    const bool fileHadAlpha = SDL_ISPIXELFORMAT_ALPHA(file->format->format) ||
                              file->format->palette || SDL_HasColorKey(file);
    // One pixel format for everything keeps the software renderer on its fast paths.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(file);
    if (!argb)
        return false;
    opaque = !fileHadAlpha || allOpaque(argb);
    texture = SDL_CreateTextureFromSurface(renderer, argb);
    width = argb->w;
    height = argb->h;
    SDL_FreeSurface(argb);
    if (!texture)
        return false;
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
