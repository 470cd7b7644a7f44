#pragma once

#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/text.h"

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
    void remember(const DrawList& list);
    SDL_Texture* checker();

    Canvas& canvas_;
    std::shared_ptr<FontCache> fonts_;
    Size space_{640, 1136};
    SDL_Texture* checker_ = nullptr;
    std::unordered_map<const Node*, LabelTexture> labels_;
    struct PrescaleKey {
        SDL_Texture* texture;
        int sx, sy, sw, sh, w, h, flip;
        bool operator==(const PrescaleKey&) const = default;
    };
    struct PrescaleHash {
        std::size_t operator()(const PrescaleKey& k) const
        {
            std::size_t h = std::hash<const void*>()(k.texture);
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
    long frame_ = 0;
    Stats stats_;
};

} // namespace platform::sdl
