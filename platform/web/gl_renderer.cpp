/*
 * Draws a frame's list of items with WebGL through one shader pair, gathering quads into a batch
 * that goes out when the texture or blending changes, when it is full, before an upload, or at the
 * end of the frame. render() hands the items in list order to the draw methods, which pick a
 * texture through use() and add corners through quad(). The batch, boundTexture_ and blend_ are
 * shared by them all, so code that binds a texture itself must flush first and bind boundTexture_
 * again afterwards. Text is rasterised into a texture per node and kept between frames.
 */
#include "platform/web/gl_renderer.h"

#include "platform/core/log.h"
#include "platform/core/particles.h"
#include "platform/web/gl_texture.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

namespace {

// Quads per draw call at most: their indices must fit 16 bits.
constexpr std::size_t kMaxQuads = 16384 / 4 * 4 - 4;
// Counted in calls of render(), not in time: frames skipped because nothing changed do not age a
// label.
constexpr long kLabelKeepFrames = 48;
constexpr int kCheckerSize = 64;
constexpr int kCheckerCell = 8;

// Positions come in the game's space with y up, so (0, 0) is the bottom left. In a space 800 wide,
// x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
const char* const kVertexShader = R"(#version 300 es
uniform vec2 space;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = vec4(position / space * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour multiplies the texel, so a white texture takes on the colour exactly and the
// colour's alpha fades any picture.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = texture(picture, vUv) * vColor;
}
)";

// Zero means failure: the log is written and the shader object is already deleted, so the caller
// has nothing to release for it.
GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        logWarning(std::string("shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::uint8_t toByte(float v)
{
    // Clamped before the cast, which would otherwise wrap: 256 would turn into 0, a fully opaque
    // item into an invisible one.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

GlRenderer::GlRenderer(std::shared_ptr<TextRasteriser> fonts) : fonts_(std::move(fonts))
{
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs)
        return;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // GL keeps an attached shader until its program goes, so only the program has to be remembered
    // from here on.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        logWarning("shaders do not link");
        glDeleteProgram(program_);
        program_ = 0;
        return;
    }
    glUseProgram(program_);
    spaceUniform_ = glGetUniformLocation(program_, "space");
    // Sampler 0 is texture unit 0, the one render() makes active. Setting a uniform acts on the
    // program in use, so glUseProgram comes first.
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);

    glGenVertexArrays(1, &vao_);
    // The vertex array remembers the attribute layout and the index buffer bound below, so
    // render() gets both back with one bind. It does not remember the GL_ARRAY_BUFFER binding,
    // which is why flush() binds that buffer again.
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: the bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    // Every quad is corners 0 1 2 3 in order; one index list serves every draw call.
    std::vector<std::uint16_t> order;
    order.reserve(kMaxQuads * 6);
    // Quad 1, for example, gets 4 5 6 4 6 7. The last quad, number 16379, ends at index 65519,
    // still within 16 bits.
    for (std::size_t q = 0; q < kMaxQuads; ++q)
        for (int k : {0, 1, 2, 0, 2, 3})
            order.push_back(static_cast<std::uint16_t>(q * 4 + static_cast<std::size_t>(k)));
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(order.size() * sizeof(std::uint16_t)), order.data(),
                 GL_STATIC_DRAW);

    std::vector<unsigned char> cells(kCheckerSize * kCheckerSize * 4);
    for (int y = 0; y < kCheckerSize; ++y) {
        for (int x = 0; x < kCheckerSize; ++x) {
            // Cells whose column and row add up to an even number are magenta, the others black:
            // pixel (8, 0) is black, (8, 8) magenta.
            const bool magenta = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
            unsigned char* p = &cells[static_cast<std::size_t>(y * kCheckerSize + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    checker_ = uploadRgba(cells.data(), kCheckerSize, kCheckerSize, true);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

GlRenderer::~GlRenderer()
{
    // Only what this class made is deleted here; the pictures' textures stay with their GlTexture
    // objects.
    for (auto& [node, label] : labels_)
        if (label.texture)
            glDeleteTextures(1, &label.texture);
    if (checker_)
        glDeleteTextures(1, &checker_);
    if (indices_)
        glDeleteBuffers(1, &indices_);
    if (buffer_)
        glDeleteBuffers(1, &buffer_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (program_)
        glDeleteProgram(program_);
}

void GlRenderer::setPixelSize(int width, int height)
{
    // At least one pixel each way, so a collapsed canvas still gives a usable viewport and label
    // scale.
    pixelWidth_ = std::max(1, width);
    pixelHeight_ = std::max(1, height);
}

void GlRenderer::render(const DrawList& list)
{
    // Counted up before anything is drawn, so a label used in this frame never gets the lastUsed
    // of 0 that marks a new entry.
    ++frame_;
    stats_.items = 0;
    stats_.drawCalls = 0;
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    glClearColor(0, 0, 0, 1);
    // Cleared before the ready() test, so a renderer that cannot draw shows black rather than an
    // old frame.
    glClear(GL_COLOR_BUFFER_BIT);
    if (!ready())
        return;
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glUniform2f(spaceUniform_, space_.width, space_.height);
    glActiveTexture(GL_TEXTURE0);
    // Uploads between frames may have left another texture bound; forgetting ours makes the first
    // use() bind again.
    boundTexture_ = 0;
    blend_ = Blend::Additive; // forces the first use() to set the blending
    use(checker_, Blend::Alpha);
    for (const DrawItem& item : list.items()) {
        // An invisible label is not marked as used either, so its texture ages and is dropped in
        // time.
        if (item.opacity <= 0)
            continue;
        switch (item.kind) {
        case DrawItem::Kind::Sprite:
        case DrawItem::Kind::Bar:
            drawPicture(item);
            break;
        case DrawItem::Kind::Label:
            drawLabel(item);
            break;
        case DrawItem::Kind::Particles:
            drawParticles(item);
            break;
        }
    }
    // No use() follows the last item, so its batch has to be sent here.
    flush();
    dropStaleLabels();
    // Remembered with the pixel size for unchanged(), which lets the caller skip a frame that
    // would look the same.
    last_.take(list);
    lastPixelWidth_ = pixelWidth_;
    lastPixelHeight_ = pixelHeight_;
}

bool GlRenderer::unchanged(const DrawList& list) const
{
    return frame_ != 0 && pixelWidth_ == lastPixelWidth_ && pixelHeight_ == lastPixelHeight_ &&
           last_.sameLook(list);
}

// An upload binds the new texture: what is batched so far is drawn first, and the texture it
// was batched for is bound again afterwards.
GLuint GlRenderer::decode(GlTexture& native)
{
    // After the first try the id is returned as it is, zero included, without breaking up the
    // batch. Both callers draw the checker for zero.
    if (native.tried)
        return native.id;
    flush();
    const GLuint id = native.get();
    glBindTexture(GL_TEXTURE_2D, boundTexture_);
    return id;
}

void GlRenderer::use(GLuint texture, Blend blend)
{
    // Neighbours in the list that share texture and blending share a draw call. Pictures A, A, B,
    // A take three, since the items are not reordered: later ones must cover earlier ones.
    if (texture == boundTexture_ && blend == blend_)
        return;
    flush();
    if (texture != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    // Colours are not premultiplied. At half opacity, alpha blending gives half the source plus
    // half of what is there; additive gives half the source plus all of what is there.
    if (blend != blend_) {
        // The canvas is opaque: its alpha is kept at one whatever is blended into it.
        if (blend == Blend::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        blend_ = blend;
    }
}

void GlRenderer::flush()
{
    if (vertices_.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // New storage on every flush, so the driver need not wait for an earlier draw call still
    // reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    // Four vertices make six indices: 10 quads are 40 vertices and 60 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    ++stats_.drawCalls;
    vertices_.clear();
}

void GlRenderer::quad(const Transform& world, float w, float h, float u0, float v0, float u1,
                      float v1, Color c)
{
    // Local y runs up, the picture's rows run down: the top edge (y = h) samples v0.
    quad({world.apply({0, 0}), world.apply({w, 0}), world.apply({w, h}), world.apply({0, h})}, u0,
         v0, u1, v1, c);
}

void GlRenderer::quad(const std::array<Vec2, 4>& at, float u0, float v0, float u1, float v1,
                      Color c)
{
    // A flush leaves texture and blending alone, so a long run of quads simply goes on in the next
    // batch.
    if (vertices_.size() / 4 >= kMaxQuads)
        flush();
    const Vec2 &p0 = at[0], &p1 = at[1], &p2 = at[2], &p3 = at[3];
    // Corners go bottom left, bottom right, top right, top left, the order the index list expects;
    // the bottom ones take v1, the picture's lower edge.
    vertices_.push_back({p0.x, p0.y, u0, v1, c.r, c.g, c.b, c.a});
    vertices_.push_back({p1.x, p1.y, u1, v1, c.r, c.g, c.b, c.a});
    vertices_.push_back({p2.x, p2.y, u1, v0, c.r, c.g, c.b, c.a});
    vertices_.push_back({p3.x, p3.y, u0, v0, c.r, c.g, c.b, c.a});
}

void GlRenderer::drawChecker(const Transform& world, float w, float h, float opacity)
{
    use(checker_, Blend::Alpha);
    // A small box shows part of the checker at its true scale, a large one stretches it: 32 wide
    // samples up to 0.5 (four cells), 128 wide samples all of it with cells 16 wide.
    const float cw = std::min<float>(w, kCheckerSize) / kCheckerSize;
    const float ch = std::min<float>(h, kCheckerSize) / kCheckerSize;
    quad(world, w, h, 0, 0, cw, ch, {255, 255, 255, toByte(opacity * 255)});
    ++stats_.items;
}

void GlRenderer::drawPicture(const DrawItem& item)
{
    const Rect& s = item.source;
    if (s.width <= 0 || s.height <= 0)
        return;
    // Both fades multiply: opacity 0.5 with a colour alpha of 204 gives 0.4, written as byte 102.
    const float opacity = item.opacity * static_cast<float>(item.color.a) / 255.0f;
    auto* native = item.texture && !item.texture->placeholder && item.texture->native
                       ? static_cast<GlTexture*>(item.texture->native.get())
                       : nullptr;
    const GLuint id = native ? decode(*native) : 0;
    if (!id) {
        // A picture that could not be loaded: a checker of its size, where it would stand.
        drawChecker(item.world, s.width, s.height, opacity);
        return;
    }
    use(id, Blend::Alpha);
    // The source rectangle in the picture's pixels, then the picture's place in its texture.
    const TextureRegion& r = native->region;
    // Texture units per picture pixel. For a region from 0.25 to 0.75 and a picture 100 wide this
    // is 0.005, so a source at x = 20, 40 wide, samples 0.35 to 0.55.
    const float ku = (r.u1 - r.u0) / static_cast<float>(native->width);
    const float kv = (r.v1 - r.v0) / static_cast<float>(native->height);
    float u0 = r.u0 + s.x * ku, u1 = r.u0 + (s.x + s.width) * ku;
    // Only the sampling is mirrored; the corners stay where they are.
    if (item.flipX)
        std::swap(u0, u1);
    quad(item.world, s.width, s.height, u0, r.v0 + s.y * kv, u1, r.v0 + (s.y + s.height) * kv,
         {item.color.r, item.color.g, item.color.b, toByte(opacity * 255)});
    ++stats_.items;
}

void GlRenderer::drawLabel(const DrawItem& item)
{
    if (!item.text || !item.font || item.text->empty())
        return;
    // Rasterised at the drawing buffer's density, so text stays sharp on a high-DPI screen.
    const float scale =
        std::max(1.0f, space_.height > 0 ? static_cast<float>(pixelHeight_) / space_.height : 1);
    LabelTexture& label = labels_[item.node];
    // Colour, opacity and position are not compared, as they are applied when drawing: a fading or
    // moving label keeps its texture.
    if (label.lastUsed == 0 || label.revision != item.textRevision || label.text != *item.text ||
        label.font != *item.font || label.size != item.fontSize || label.scale != scale) {
        if (label.texture)
            glDeleteTextures(1, &label.texture);
        label = LabelTexture{};
        label.revision = item.textRevision;
        label.text = *item.text;
        label.font = *item.font;
        label.size = item.fontSize;
        label.scale = scale;
        label.missingFont = !fonts_->has(*item.font);
        if (!label.missingFont) {
            // Rendered white once; the label's colour is applied when it is drawn.
            const float em = std::max(1.0f, std::round(item.fontSize)) * scale;
            // Size is rounded before scaling: 19.6 at scale 2 is rendered at 40 pixels, not 39.
            const TextBitmap bitmap = fonts_->render(*item.font, em, *item.text);
            // An empty bitmap leaves the texture at zero, and the entry is not rasterised again
            // until something compared above changes.
            if (bitmap.width > 0 && bitmap.height > 0) {
                flush();
                std::vector<unsigned char> rgba(bitmap.coverage.size() * 4, 255);
                // Coverage goes into alpha alone, over white, so glyph edges fade without
                // darkening.
                for (std::size_t i = 0; i < bitmap.coverage.size(); ++i)
                    rgba[i * 4 + 3] = bitmap.coverage[i];
                label.texture = uploadRgba(rgba.data(), bitmap.width, bitmap.height);
                glBindTexture(GL_TEXTURE_2D, boundTexture_);
                label.width = bitmap.width;
                label.height = bitmap.height;
            }
        }
        ++stats_.textRenders;
    }
    label.lastUsed = frame_;

    const float opacity = item.opacity * static_cast<float>(item.color.a) / 255.0f;
    Rect local = item.source;
    // Without a box of its own the label takes the bitmap's size back in game units: 300 pixels at
    // scale 2 are 150 wide.
    if (local.width <= 0 || local.height <= 0)
        local = {0, 0, static_cast<float>(label.width) / scale,
                 static_cast<float>(label.height) / scale};
    if (label.missingFont) {
        drawChecker(item.world, local.width, local.height, opacity);
        return;
    }
    if (!label.texture)
        return;
    use(label.texture, Blend::Alpha);
    quad(item.world, local.width, local.height, 0, 0, 1, 1,
         {item.color.r, item.color.g, item.color.b, toByte(opacity * 255)});
    ++stats_.items;
}

void GlRenderer::drawParticles(const DrawItem& item)
{
    if (!item.particles || item.particleCount == 0)
        return;
    auto* native = item.texture && !item.texture->placeholder && item.texture->native
                       ? static_cast<GlTexture*>(item.texture->native.get())
                       : nullptr;
    const GLuint id = native ? decode(*native) : 0;
    // Texture and blending are chosen once for the whole item, so its particles batch together.
    use(id ? id : checker_, item.additive ? Blend::Additive : Blend::Alpha);
    const TextureRegion whole;
    const TextureRegion& r = id ? native->region : whole;
    for (std::size_t i = 0; i < item.particleCount; ++i) {
        const Particle& p = item.particles[i];
        if (!particleShows(p))
            continue;
        const ParticleQuad q = particleQuad(p);
        // Bottom-left first, as quad() gives its corners.
        quad({item.world.apply(q.corners[3]), item.world.apply(q.corners[2]),
              item.world.apply(q.corners[1]), item.world.apply(q.corners[0])},
             r.u0, r.v0, r.u1, r.v1,
             {p.color.r, p.color.g, p.color.b, toByte(p.color.a * item.opacity)});
    }
    // One item however many particles it drew, even none.
    ++stats_.items;
}

void GlRenderer::dropStaleLabels()
{
    // Looking only every 48th frame means a label goes 49 to 96 frames after its last use: last
    // drawn in frame 47, it survives the look at 48 and goes at 96.
    if (frame_ % kLabelKeepFrames != 0)
        return;
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (frame_ - it->second.lastUsed > kLabelKeepFrames) {
            if (it->second.texture)
                glDeleteTextures(1, &it->second.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::web
