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

// ARGB8888 pixels.
bool allOpaque(const void* pixels, int pitch, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) != 0xff) {
                return false;
            }
        }
    }
    return true;
}

bool allOpaque(SDL_Surface* s)
{
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    SDL_LockSurface(s);
    const bool opaque = allOpaque(s->pixels, s->pitch, s->w, s->h);
    SDL_UnlockSurface(s);
    return opaque;
}

// The file's pixels converted straight into a texture's own: a big picture is never held
// three times over (file, converted copy, texture) while it is decoded. Null for pictures
// with a palette or a colour key, which only a surface conversion turns into alpha.
SDL_Texture* textureFromFile(SDL_Renderer* renderer, SDL_Surface* file, bool fileHadAlpha,
                             bool& opaque)
{
    if (file->format->palette || SDL_HasColorKey(file))
        return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, file->w, file->h);
    if (!t)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        SDL_LockSurface(file);
        ok = SDL_ConvertPixels(file->w, file->h, file->format->format, file->pixels, file->pitch,
                               SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
        SDL_UnlockSurface(file);
        opaque = !fileHadAlpha || (ok && allOpaque(pixels, pitch, file->w, file->h));
        SDL_UnlockTexture(t);
    }
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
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
    bytes = {};
    width = file->w;
    height = file->h;
    texture = textureFromFile(renderer, file, fileHadAlpha, opaque);
    if (!texture) {
        // One pixel format for everything keeps the software renderer on its fast paths.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(file);
        if (!argb)
            return false;
        opaque = !fileHadAlpha || allOpaque(argb);
        texture = SDL_CreateTextureFromSurface(renderer, argb);
        SDL_FreeSurface(argb);
    } else {
        SDL_FreeSurface(file);
    }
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
