#pragma once

#include "platform/core/geometry.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace platform::sdl {

enum class RendererKind {
    Auto,        // accelerated when the machine has a GPU, else software
    Accelerated, // OpenGL (a GPU, or Mesa's llvmpipe)
    Software,    // SDL's own rasteriser: slowest, but the same pixels on every machine
};

// "software", "accelerated" or "auto".
inline bool parseRendererKind(const std::string& text, RendererKind& out)
{
    if (text == "software")
        out = RendererKind::Software;
    else if (text == "accelerated")
        out = RendererKind::Accelerated;
    else if (text == "auto")
        out = RendererKind::Auto;
    else
        return false;
    return true;
}

// Where a frame is drawn: a window on screen, or a surface in memory for screenshots and tests.
class Canvas {
public:
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A resizable window of `size` points, drawn at the display's real pixel size. Falls back to
    // the software renderer when the accelerated one cannot be had (unless it was asked for by
    // name).
    static std::unique_ptr<Canvas> openWindow(const std::string& title, Size size,
                                              RendererKind kind, std::string& error);
    // Drawn by the software renderer into memory; needs no display.
    static std::unique_ptr<Canvas> openOffscreen(Size size, std::string& error);

    // The window's icon from a picture file; false when it cannot be read.
    bool setIcon(const std::string& path);
    // The largest size of the given shape that fits `share` of the usable height of the
    // display the window would open on (its first), in whole points; nothing without a display.
    static std::optional<Size> fittingDisplay(Size shape, double share);
    // The first display's whole size in points (what desktop fullscreen covers).
    static std::optional<Size> displaySize();

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool accelerated() const { return accelerated_; }
    std::string rendererName() const;
    // The window's size in points (what the game lays itself out in), or the surface's size.
    Size sizeInPoints() const;
    // The drawing surface's size in pixels.
    void pixelSize(int& width, int& height) const;

    void present();
    // The software renderer in a window keeps its pixels between frames, so a frame can be
    // drawn and shown in parts.
    bool keepsPixels() const { return window_ && !accelerated_; }
    // Shows only these rectangles of the frame (x, y, w, h in pixels, top-left origin).
    void presentRects(const std::vector<std::array<int, 4>>& rects);
    // The frame drawn last, as 32-bit ARGB; the caller frees it with SDL_FreeSurface.
    SDL_Surface* readPixels() const;
    bool savePng(const std::string& path) const;

    // Textures made for this canvas hold a weak copy: once the canvas has gone, its renderer
    // has already destroyed them and they must not be destroyed again.
    std::weak_ptr<void> lifetime() const { return lifetime_; }

private:
    Canvas() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen only
    bool accelerated_ = false;
    std::shared_ptr<void> lifetime_;
};

} // namespace platform::sdl
