#pragma once

#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Texture;
struct SDL_Vertex;

namespace platform::sdl {

struct NativeTexture;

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

// Draws a stage's draw list onto a canvas, and nothing else: the list is the whole frame.
//
// The game's space (points, origin bottom-left, y up) is stretched over the canvas's pixels
// (origin top-left, y down). Text is rendered once per label and text, not per frame.
class DrawListRenderer {
public:
    DrawListRenderer(Canvas& canvas, std::shared_ptr<FontCache> fonts);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // The size of the game's space in points (the stage's screen size).
    void setSpace(Size points) { space_ = points; }
    Size space() const { return space_; }

    // Clears the canvas and draws every item. Does not present.
    void render(const DrawList& list);
    // Redraws only the pixels where `list` differs from the frame drawn last, on a canvas
    // that keeps its pixels between frames (the software renderer's). Returns the rectangles
    // that changed, to be presented; empty when the frame looks as the last one did.
    const std::vector<PixelBox>& renderChanges(const DrawList& list);
    // True when `list` would draw exactly what the last render drew, so a still screen needs
    // neither drawing nor presenting.
    bool unchanged(const DrawList& list) const;

    struct Stats {
        std::size_t drawn = 0;       // items drawn in the last frame
        std::size_t culled = 0;      // items skipped because they lie off the canvas
        std::size_t textRenders = 0; // labels rasterised, over the renderer's life
    };
    const Stats& stats() const { return stats_; }

private:
    struct Mapping;
    struct LabelTexture;
    struct Remembered;

    void drawPicture(const DrawItem& item, const Mapping& m);
    bool drawPrescaled(const DrawItem& item, NativeTexture& native, std::uint8_t alpha,
                       const Mapping& m);
    SDL_Texture* stretchCopy(NativeTexture& native, const SDL_Rect& src, int w, int h, int flip);
    void drawLabel(const DrawItem& item, const Mapping& m);
    void drawParticles(const DrawItem& item, const Mapping& m);
    void drawQuad(SDL_Texture* texture, int texW, int texH, const Rect& source,
                  const Transform& world, bool flipX, const Mapping& m);
    Mapping mapping() const;
    void beginFrame();
    void endFrame(const DrawList& list, const std::vector<PixelBox>& bounds, bool whole);
    void drawItems(const DrawList& list, const Mapping& m, const std::vector<PixelBox>* bounds,
                   const PixelBox* clip);
    void markShown(const DrawList& list);
    void dropUnshownBigCopies();
    void measure(const DrawList& list, const Mapping& m, std::vector<PixelBox>& out) const;
    bool findDamage(const DrawList& list, const std::vector<PixelBox>& bounds,
                    std::vector<PixelBox>& rects);
    static void mergeBoxes(std::vector<PixelBox>& boxes, const PixelBox& screen);
    static bool sameLook(const DrawItem& a, const Remembered& b);
    void remember(const DrawList& list, const std::vector<PixelBox>& bounds);
    SDL_Texture* checker();

    Canvas& canvas_;
    std::shared_ptr<FontCache> fonts_;
    Size space_{640, 1136};
    SDL_Texture* checker_ = nullptr;
    std::unordered_map<const Node*, LabelTexture> labels_;
    struct PrescaleKey {
        const NativeTexture* picture;
        int sx, sy, sw, sh, w, h, flip;
        bool operator==(const PrescaleKey&) const = default;
    };
    struct PrescaleHash {
        std::size_t operator()(const PrescaleKey& k) const
        {
            std::size_t h = std::hash<const void*>()(k.picture);
            for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip})
                h = h * 1000003u ^ static_cast<std::size_t>(v);
            return h;
        }
    };
    struct Prescaled {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<void> owner; // the picture it was made from
        long lastUsed = 0;
    };
    std::unordered_map<PrescaleKey, Prescaled, PrescaleHash> prescaled_;
    int prescaledThisFrame_ = 0;
    std::vector<Remembered> last_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<PixelBox> damage_;
    std::vector<PixelBox> bounds_;
    std::vector<PixelBox> rects_;
    std::unordered_map<const Node*, std::size_t> before_;
    std::vector<char> seen_;
    long frame_ = 0;
    Stats stats_;
};

} // namespace platform::sdl
