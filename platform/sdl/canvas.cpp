/*
 * Opens the SDL target that frames are drawn into, a window or a surface in memory, and shows
 * those frames or saves them as PNG. Both ways of opening build the object step by step and return
 * it only once a renderer exists, so the drawing methods use the renderer without checking it.
 * Whether there is a window then decides how size, icon and partial presenting behave. Saving runs
 * from the renderer's pixels through an opaque RGB copy and the PNG encoder to a file, and a
 * failed step yields false or null.
 */
#include "platform/sdl/canvas.h"

#include "platform/core/picture_decode.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform::sdl {
namespace {

// Failures are passed on as SDL's error text, so a caller of savePng finds the reason in the same
// place whether SDL or the file system failed.
bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        SDL_SetError("%s", std::strerror(errno));
        return false;
    }
    // Flushing here brings out a failure that buffering would hide, such as a full disk, while
    // errno still describes it.
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // fclose may overwrite errno, so the error of a failed write is kept first; the message below
    // takes the fresh errno only when the close itself failed.
    const int error = errno;
    // fclose stands first in the condition so that the file is closed even after a failed write.
    if (std::fclose(f) != 0 || !written) {
        SDL_SetError("%s", std::strerror(written ? errno : error));
        return false;
    }
    return true;
}

} // namespace

namespace {

// Without a GPU, OpenGL runs on the CPU (Mesa's llvmpipe): it works, but it costs about 90 MB
// and more CPU per frame than SDL's own software renderer drawing straight into the window.
bool machineHasGpu()
{
    // With an error code, a missing /dev/dri gives an empty range instead of an exception, and the
    // answer is then false.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            return true;
    return false;
}

} // namespace

// The lifetime token goes first, so that weak copies have expired by the time the renderer
// destroys its textures. The renderer goes before the surface or window it draws into. The null
// checks also let a half-opened canvas be cleaned up when opening returns early.
Canvas::~Canvas()
{
    lifetime_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (window_)
        SDL_DestroyWindow(window_);
}

std::unique_ptr<Canvas> Canvas::openWindow(const std::string& title, Size size, RendererKind kind,
                                           std::string& error)
{
    std::unique_ptr<Canvas> canvas(new Canvas);
    const int w = static_cast<int>(std::lround(size.width));
    const int h = static_cast<int>(std::lround(size.height));
    canvas->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!canvas->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (kind == RendererKind::Auto && !machineHasGpu())
        kind = RendererKind::Software;
    if (kind != RendererKind::Software) {
        canvas->renderer_ = SDL_CreateRenderer(canvas->window_, -1, SDL_RENDERER_ACCELERATED);
        // Only an explicit request for acceleration fails here; Auto goes on with a null renderer
        // and gets the software one below.
        if (!canvas->renderer_ && kind == RendererKind::Accelerated) {
            error = std::string("no accelerated renderer: ") + SDL_GetError();
            return nullptr;
        }
    }
    if (!canvas->renderer_) {
        // Otherwise SDL would present the software renderer's frames through OpenGL, which
        // costs the memory and the time that choosing the software renderer meant to save.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        canvas->renderer_ = SDL_CreateRenderer(canvas->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!canvas->renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(canvas->renderer_, &info);
    // Taken from the renderer that was really made, not from the kind asked for, because
    // keepsPixels() relies on it after a fallback.
    canvas->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    // The value 0 means nothing; only the ownership of the token counts.
    canvas->lifetime_ = std::make_shared<int>(0);
    return canvas;
}

std::unique_ptr<Canvas> Canvas::openOffscreen(Size size, std::string& error)
{
    std::unique_ptr<Canvas> canvas(new Canvas);
    const int w = static_cast<int>(std::lround(size.width));
    const int h = static_cast<int>(std::lround(size.height));
    canvas->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas->surface_) {
        error = std::string("cannot make a surface: ") + SDL_GetError();
        return nullptr;
    }
    canvas->renderer_ = SDL_CreateSoftwareRenderer(canvas->surface_);
    if (!canvas->renderer_) {
        error = std::string("no software renderer: ") + SDL_GetError();
        return nullptr;
    }
    canvas->lifetime_ = std::make_shared<int>(0);
    return canvas;
}

namespace {

constexpr int kIconSide = 64;

// RGBA pixels of a square picture `side` wide, each `to`-wide pixel the mean of the block it
// covers (`side` a multiple of `to`).
std::vector<unsigned char> averagedDown(const unsigned char* rgba, int side, int to)
{
    // Source pixels per side of a block: 512 down to 64 gives 8, so each result pixel is the mean
    // of 64.
    const int f = side / to;
    std::vector<unsigned char> out(static_cast<std::size_t>(to) * to * 4);
    for (int y = 0; y < to; ++y)
        for (int x = 0; x < to; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < f; ++dy) {
                    // Rows are taken as tightly packed, 4 bytes a pixel. With side 128 and f 2,
                    // the block at x 5, y 3 has its second row at (7 * 128 + 10) * 4 = 3624.
                    const unsigned char* row =
                        rgba + ((static_cast<std::size_t>(y) * f + dy) * side +
                                static_cast<std::size_t>(x) * f) *
                                   4;
                    for (int dx = 0; dx < f; ++dx)
                        sum += row[static_cast<std::size_t>(dx) * 4 + c];
                }
                // Adding half the divisor rounds to the nearest value: 10, 11, 11, 11 sum to 43,
                // and (43 + 2) / 4 gives 11 where plain division gives 10.
                out[(static_cast<std::size_t>(y) * to + x) * 4 + c] =
                    static_cast<unsigned char>((sum + f * f / 2) / (f * f));
            }
    return out;
}

} // namespace

bool Canvas::setIcon(const std::string& path)
{
    if (!window_)
        return false;
    DecodedPicture picture;
    std::string why;
    if (!decodePictureFile(path, 4, picture, why))
        return false;
    // The window keeps its own copy of the icon for as long as it is open, and a shell shows
    // a window's icon small: a big square one is averaged down first.
    const unsigned char* pixels = picture.pixels();
    int width = picture.width();
    int height = picture.height();
    // Declared outside the branch because `pixels` may point into it until the icon surface has
    // been freed.
    std::vector<unsigned char> small;
    // Only whole blocks can be averaged: a 512 square is reduced, while a 100 square or an oblong
    // picture goes to SDL at its own size.
    if (width == height && width > kIconSide && width % kIconSide == 0) {
        small = averagedDown(pixels, width, kIconSide);
        pixels = small.data();
        width = height = kIconSide;
    }
    // The surface only borrows the pixels, which outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return false;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

std::optional<Size> Canvas::fittingDisplay(Size shape, double share)
{
    SDL_Rect usable{};
    if (shape.width <= 0 || shape.height <= 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0 ||
        usable.w <= 0 || usable.h <= 0)
        return std::nullopt;
    // Height is tried first: a 640 x 1136 shape at share 0.5 of a 1920 x 1040 area gets height 520
    // and width 292.
    double height = std::floor(usable.h * share);
    double width = std::floor(height * shape.width / shape.height);
    // On a narrow display the width becomes the limit: with 400 x 1000 usable and share 0.5, width
    // 281 exceeds 200, so the result is 200 x 355.
    if (width > usable.w * share) {
        width = std::floor(usable.w * share);
        height = std::floor(width * shape.height / shape.width);
    }
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

std::optional<Size> Canvas::displaySize()
{
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return std::nullopt;
    return Size{static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

std::string Canvas::rendererName() const
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0)
        return "none";
    return info.name;
}

Size Canvas::sizeInPoints() const
{
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
}

void Canvas::pixelSize(int& width, int& height) const
{
    SDL_GetRendererOutputSize(renderer_, &width, &height);
}

void Canvas::present()
{
    SDL_RenderPresent(renderer_);
}

void Canvas::presentRects(const std::vector<std::array<int, 4>>& rects)
{
    // Without kept pixels a part cannot be shown alone, so the rectangles are ignored and the
    // whole frame is presented.
    if (!keepsPixels()) {
        present();
        return;
    }
    // SDL queues draw calls. They must reach the window's surface before its rectangles are copied
    // to the screen, as SDL_RenderPresent, which would flush them, is bypassed here.
    SDL_RenderFlush(renderer_);
    std::vector<SDL_Rect> sdlRects;
    sdlRects.reserve(rects.size());
    for (const auto& r : rects)
        sdlRects.push_back({r[0], r[1], r[2], r[3]});
    SDL_UpdateWindowSurfaceRects(window_, sdlRects.data(), static_cast<int>(sdlRects.size()));
}

SDL_Surface* Canvas::readPixels() const
{
    int w = 0, h = 0;
    pixelSize(w, h);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels,
                             out->pitch) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool Canvas::savePng(const std::string& path) const
{
    SDL_Surface* pixels = readPixels();
    if (!pixels)
        return false;
    // A screen has no transparency: save it opaque, as it looked.
    SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(pixels);
    if (!rgb)
        return false;
    std::vector<unsigned char> png;
    SDL_LockSurface(rgb);
    // The pitch is passed apart from the width because SDL pads rows: 5 RGB pixels fill 15 bytes,
    // but the row takes 16.
    const bool encoded = encodePng(rgb->w, rgb->h, 3,
                                   static_cast<const unsigned char*>(rgb->pixels), rgb->pitch, png);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    if (!encoded)
        SDL_SetError("cannot encode the picture as PNG");
    // The file is opened only after encoding has succeeded, so a failed encode leaves an existing
    // file at that path untouched.
    return encoded && writeWhole(path, png);
}

} // namespace platform::sdl
