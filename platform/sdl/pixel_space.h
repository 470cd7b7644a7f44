#pragma once

#include "platform/core/geometry.h"

#include <SDL_rect.h>

#include <algorithm>

namespace platform::sdl {

// A rectangle of canvas pixels.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;

    long area() const { return static_cast<long>(w) * h; }
    bool intersects(const PixelBox& o) const
    {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    PixelBox united(const PixelBox& o) const
    {
        const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    PixelBox clippedTo(const PixelBox& o) const
    {
        const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
};

// Game points (origin bottom-left, y up) to canvas pixels (origin top-left, y down). The game's
// screen fills the rectangle at (originX, originY) of pixelWidth x pixelHeight: all of the
// canvas, or its middle in a window of another shape.
struct PixelMapping {
    float kx = 1, ky = 1;
    float spaceHeight = 0;
    float originX = 0, originY = 0;
    float pixelWidth = 0, pixelHeight = 0;

    SDL_FPoint toPixels(Vec2 p) const
    {
        return {originX + p.x * kx, originY + (spaceHeight - p.y) * ky};
    }
    bool offCanvas(const SDL_FRect& r) const
    {
        return r.x >= originX + pixelWidth || r.y >= originY + pixelHeight ||
               r.x + r.w <= originX || r.y + r.h <= originY || r.w <= 0 || r.h <= 0;
    }
    PixelBox screen() const
    {
        return {static_cast<int>(originX), static_cast<int>(originY), static_cast<int>(pixelWidth),
                static_cast<int>(pixelHeight)};
    }
};

} // namespace platform::sdl
