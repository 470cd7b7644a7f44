#pragma once

#include "platform/core/picture_decode.h"

#include <SDL.h>

#include <string>

namespace probe {

// A PNG or JPEG decoded by the game's own decoder into an RGBA32 surface; null if it cannot be.
inline SDL_Surface* loadPicture(const std::string& path)
{
    platform::DecodedPicture picture;
    std::string why;
    if (!platform::decodePictureFile(path, 4, picture, why)) {
        SDL_SetError("%s: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture.width(), picture.height(), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    for (int y = 0; y < s->h; ++y)
        SDL_memcpy(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                   picture.pixels() + static_cast<std::ptrdiff_t>(y) * s->w * 4,
                   static_cast<std::size_t>(s->w) * 4);
    return s;
}

// Saves a surface of any format as an RGBA PNG. 0 on success, as SDL's own savers return.
inline int savePicture(SDL_Surface* s, const std::string& path)
{
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return -1;
    const bool ok = platform::writePngFile(
        path, rgba->w, rgba->h, 4, static_cast<const unsigned char*>(rgba->pixels), rgba->pitch);
    SDL_FreeSurface(rgba);
    if (!ok)
        SDL_SetError("cannot write %s", path.c_str());
    return ok ? 0 : -1;
}

} // namespace probe
