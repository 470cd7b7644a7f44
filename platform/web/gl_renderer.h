#pragma once

#include "platform/core/draw_list.h"
#include "platform/core/geometry.h"
#include "platform/core/text_raster.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::web {

struct GlTexture;

// Draws a stage's draw list with WebGL 2 onto the canvas's drawing buffer.
//
// Every item becomes two triangles in one vertex list; a draw call is issued only when the
// picture or the blending changes, so a screen of a few hundred fish built from a handful of
// sheets costs a few dozen calls. The game's space (points, y up) maps straight onto clip space.
class GlRenderer {
public:
    explicit GlRenderer(std::shared_ptr<TextRasteriser> fonts);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the shaders did not compile (no WebGL 2).
    bool ready() const { return program_ != 0; }
    void setSpace(Size points) { space_ = points; }
    // The drawing buffer's size in device pixels: labels are rasterised at this density.
    void setPixelSize(int width, int height);
    // Clears the drawing buffer and draws every item.
    void render(const DrawList& list);
    // True when `list` would draw exactly what the last render drew: a still screen needs no
    // drawing, and the page keeps showing the last frame.
    bool unchanged(const DrawList& list) const;

    struct Stats {
        std::size_t items = 0;       // items drawn in the last frame
        std::size_t drawCalls = 0;   // in the last frame
        std::size_t textRenders = 0; // labels rasterised, over the renderer's life
    };
    const Stats& stats() const { return stats_; }

private:
    enum class Blend { Alpha, Additive };
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct LabelTexture {
        unsigned revision = 0;
        std::string text, font;
        float size = 0, scale = 0;
        GLuint texture = 0;
        int width = 0, height = 0;
        bool missingFont = false;
        long lastUsed = 0;
    };

    void use(GLuint texture, Blend blend);
    GLuint decode(GlTexture& native);
    void flush();
    // The local rectangle (0, 0, w, h) under `world`, sampling the texture between the corners
    // (u0, v0) at the top-left and (u1, v1) at the bottom-right.
    void quad(const Transform& world, float w, float h, float u0, float v0, float u1, float v1,
              Color c);
    // The same with the corners given on screen: bottom-left, bottom-right, top-right, top-left.
    void quad(const std::array<Vec2, 4>& at, float u0, float v0, float u1, float v1, Color c);
    void drawPicture(const DrawItem& item);
    void drawChecker(const Transform& world, float w, float h, float opacity);
    void drawLabel(const DrawItem& item);
    void drawParticles(const DrawItem& item);
    void dropStaleLabels();

    std::shared_ptr<TextRasteriser> fonts_;
    Size space_{540, 960};
    int pixelWidth_ = 1, pixelHeight_ = 1;
    GLuint program_ = 0, vao_ = 0, buffer_ = 0, indices_ = 0, checker_ = 0;
    GLint spaceUniform_ = -1;
    GLuint boundTexture_ = 0;
    Blend blend_ = Blend::Alpha;
    std::vector<Vertex> vertices_;
    RememberedFrame last_;
    int lastPixelWidth_ = 0, lastPixelHeight_ = 0;
    std::unordered_map<const Node*, LabelTexture> labels_;
    long frame_ = 0;
    Stats stats_;
};

} // namespace platform::web
