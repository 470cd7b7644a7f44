#pragma once

#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"
#include "platform/core/text_raster.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/compositor.h"
#include "platform/sdl/damage_tracker.h"
#include "platform/sdl/pixel_space.h"
#include "platform/sdl/sea_bars.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Texture;
struct SDL_Vertex;

namespace platform::sdl {

struct NativeTexture;

// Draws a stage's draw list onto a canvas, and nothing else: the list is the whole frame.
//
// The game's space (points, origin bottom-left, y up) is stretched over the canvas's pixels
// (origin top-left, y down). Text is rendered once per label and text, not per frame.
class DrawListRenderer {
public:
    DrawListRenderer(Canvas& canvas, std::shared_ptr<TextRasteriser> fonts);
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
    // neither drawing nor presenting (and the frame counts as redrawing nothing).
    bool unchanged(const DrawList& list);

    struct Stats {
        std::size_t drawn = 0;       // items drawn in the last frame
        std::size_t culled = 0;      // items skipped because they lie off the canvas
        std::size_t textRenders = 0; // labels rasterised, over the renderer's life
        double redrawn = 0;          // share of the canvas the last frame redrew, 0 to 1
    };
    const Stats& stats() const { return stats_; }
    // Every stretched copy kept row by row as shown, for comparing against copies that keep
    // a stretched picture's rows once.
    void keepEveryRow(bool every) { compositor_.keepEveryRow(every); }

private:
    struct LabelTexture;

    void drawPicture(const DrawItem& item, const PixelMapping& m);
    void drawLabel(const DrawItem& item, const PixelMapping& m);
    void drawParticles(const DrawItem& item, const PixelMapping& m);
    void drawQuad(SDL_Texture* texture, int texW, int texH, const Rect& source,
                  const Transform& world, bool flipX, const PixelMapping& m);
    PixelMapping mapping() const;
    void beginFrame();
    void endFrame(const DrawList& list, const std::vector<PixelBox>& bounds, bool whole);
    void drawItems(const DrawList& list, const PixelMapping& m, const std::vector<PixelBox>* bounds,
                   const PixelBox* clip);
    void markShown(const DrawList& list, bool whole);
    // How many leading items the backdrop draws for this frame.
    std::size_t updateBackdrop(const DrawList& list, const PixelMapping& m);
    SDL_Texture* checker();

    Canvas& canvas_;
    std::shared_ptr<TextRasteriser> fonts_;
    Size space_{640, 1136};
    SDL_Texture* checker_ = nullptr;
    SeaBars seaBars_;
    std::unordered_map<const Node*, LabelTexture> labels_;
    // The nodes the last whole frame showed.
    std::unordered_set<const void*> nodesShown_;
    Compositor compositor_;
    std::size_t backdropCovers_ = 0;
    DamageTracker tracker_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    // The frame's working lists are members, so a frame allocates nothing once they have grown.
    std::vector<PixelBox> damage_;
    std::vector<PixelBox> bounds_;
    std::vector<PixelBox> rects_;
    long frame_ = 0;
    Stats stats_;
};

} // namespace platform::sdl
