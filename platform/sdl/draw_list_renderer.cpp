/*
 * Draws a list of items through an SDL renderer, either as a whole frame or only inside the
 * rectangles that changed since the last one. Both ways advance the frame number, mark what is
 * shown, update the backdrop, draw the items in list order and then hand the list to the tracker
 * for the next comparison. A partial frame falls back to a whole one when the lists cannot be
 * compared or too much changed. Pictures are tried from the compositor's copies first, while text
 * is kept as one texture per node.
 */
#include "platform/sdl/draw_list_renderer.h"

#include "platform/core/canvas_fit.h"
#include "platform/core/log.h"
#include "platform/core/particles.h"
#include "platform/sdl/native_texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

// The revision, text, font and size tell whether the texture still fits its label. A lastUsed of 0
// marks an entry that has not been filled yet. The struct does not free its texture, so whoever
// resets or erases an entry must destroy the texture first.
struct DrawListRenderer::LabelTexture {
    unsigned revision = 0;
    std::string text;
    std::string font;
    float size = 0;
    SDL_Texture* texture = nullptr; // null: nothing to draw (empty text)
    bool missingFont = false;
    int width = 0, height = 0;
    long lastUsed = 0;
};

namespace {

// Serves both as the interval between sweeps and as the age limit, so a label that is no longer
// shown is freed 49 to 96 drawn frames after its last use.
constexpr long kLabelKeepFrames = 48;
// The bars' colour where the screen has no background picture to show there: the deep sea at
// the foot of the game's background.
constexpr SDL_Color kBarColour{8, 41, 87, 255};
constexpr int kCheckerSize = 64;
constexpr int kCheckerCell = 8;

// The picture's texture, decoded on first use; null for a placeholder or an unreadable file.
NativeTexture* nativeOf(const Texture* t, long frame)
{
    if (!t || t->placeholder || !t->native)
        return nullptr;
    auto* native = static_cast<NativeTexture*>(t->native.get());
    native->lastDrawnDirectly = frame;
    if (!native->getAgain()) {
        warnOnce("picture:" + t->name, "cannot decode picture: " + t->name);
        return nullptr;
    }
    return native;
}

// The file of the screen's bottom picture (its background), or empty.
std::string backgroundFile(const DrawList& list)
{
    // Items are drawn in list order, so the first one lies at the bottom. Only its path is read,
    // which needs no decoded picture.
    if (list.items().empty())
        return {};
    const Texture* t = list.items().front().texture;
    if (!t || t->placeholder || !t->native)
        return {};
    return static_cast<const NativeTexture*>(t->native.get())->path;
}

// Rounds to the nearest value and keeps the result in 0 to 255: an opacity of 0.5 times an alpha
// of 255 is 127.5 and becomes 128, and anything above 255 stays 255 instead of wrapping round.
Uint8 toByte(float v)
{
    return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L));
}

// A line of text as a texture of white pixels whose alpha is the glyphs' coverage: its colour is
// applied when it is drawn. Null for an empty line.
SDL_Texture* whiteText(SDL_Renderer* r, const TextBitmap& text, int& width, int& height)
{
    // The size is reported even when no texture is made, because the caller works out the label's
    // extent from it.
    width = text.width;
    height = text.height;
    if (text.width <= 0 || text.height <= 0)
        return nullptr;
    std::vector<Uint32> argb(text.coverage.size());
    // A coverage of 0x80 becomes 0x80ffffff. With white pixels, the colour modulation set at
    // drawing time gives exactly the label's colour, so a change of colour needs no new texture.
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb[i] = (Uint32{text.coverage[i]} << 24) | 0x00ffffffu;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       text.width, text.height);
    if (!t)
        return nullptr;
    // The rows are packed without padding, so the coverage must hold width times height entries.
    SDL_UpdateTexture(t, nullptr, argb.data(), text.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

} // namespace

// The compositor is given the address of nodesShown_, which markShown refills in place, so the set
// must stay the same object for as long as the compositor uses it.
DrawListRenderer::DrawListRenderer(Canvas& canvas, std::shared_ptr<TextRasteriser> fonts)
    : canvas_(canvas), fonts_(std::move(fonts)), compositor_(canvas, &nodesShown_)
{
    space_ = canvas.sizeInPoints();
}

// SDL frees a renderer's textures along with the renderer. Once the canvas has gone, the pointers
// held here are dangling and must not be destroyed again.
DrawListRenderer::~DrawListRenderer()
{
    if (canvas_.lifetime().expired())
        return;
    for (auto& [node, label] : labels_)
        if (label.texture)
            SDL_DestroyTexture(label.texture);
    if (checker_)
        SDL_DestroyTexture(checker_);
    seaBars_.reset();
}

// Made on first use and kept until the destructor. If making it fails, null is returned and the
// next call tries again, so every caller has to check.
SDL_Texture* DrawListRenderer::checker()
{
    if (checker_)
        return checker_;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kCheckerSize, kCheckerSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    for (int y = 0; y < kCheckerSize; ++y) {
        // Rows are found by the surface's pitch, which may be larger than the width times four
        // bytes.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              std::ptrdiff_t{y} * s->pitch);
        for (int x = 0; x < kCheckerSize; ++x) {
            const bool magenta = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
            row[x] = magenta ? 0xffff00ffu : 0xff000000u;
        }
    }
    checker_ = SDL_CreateTextureFromSurface(canvas_.renderer(), s);
    SDL_FreeSurface(s);
    if (checker_) {
        // Nearest scaling keeps the cells' edges hard when the checker is stretched over a large
        // picture.
        SDL_SetTextureScaleMode(checker_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(checker_, SDL_BLENDMODE_NONE);
    }
    return checker_;
}

PixelMapping DrawListRenderer::mapping() const
{
    int pw = 0, ph = 0;
    canvas_.pixelSize(pw, ph);
    // One scale both ways: a canvas of another shape than the game's screen shows it whole,
    // centred, with bars on the sides left over.
    const CanvasFit fit = CanvasFit::make(space_, pw, ph);
    PixelMapping m;
    m.originX = static_cast<float>(fit.x);
    m.originY = static_cast<float>(fit.y);
    m.pixelWidth = static_cast<float>(fit.width);
    m.pixelHeight = static_cast<float>(fit.height);
    // The scale comes from the fitted area, not from the whole canvas. A 480 by 320 space on a 960
    // by 720 canvas fits as 960 by 640, so both scales are 2 and the 80 spare rows become bars. An
    // empty space falls back to a scale of 1 instead of dividing by zero.
    m.kx = space_.width > 0 ? m.pixelWidth / space_.width : 1;
    m.ky = space_.height > 0 ? m.pixelHeight / space_.height : 1;
    m.spaceHeight = space_.height;
    return m;
}

// The bounds and the clip work only as a pair: without them every visible item is drawn. The clip
// here merely skips items that miss the box. Cutting off the rest of an item is left to the
// renderer's own clip, which the caller must have set to the same box.
void DrawListRenderer::drawItems(const DrawList& list, const PixelMapping& m,
                                 const std::vector<PixelBox>* bounds, const PixelBox* clip)
{
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.opacity <= 0)
            continue;
        if (clip && bounds && !(*bounds)[i].intersects(*clip))
            continue;
        // The leading items are already blended into the backdrop, so it is drawn once in the turn
        // of item 0 and the others are passed over. The compositor accepts a bottom layer only if
        // it covers the whole screen, so item 0 is not skipped by the test above for a box on the
        // screen.
        if (i < backdropCovers_) {
            if (i == 0) {
                compositor_.drawBackdrop();
                ++stats_.drawn;
            }
            continue;
        }
        switch (item.kind) {
        case DrawItem::Kind::Sprite:
        case DrawItem::Kind::Bar:
            drawPicture(item, m);
            break;
        case DrawItem::Kind::Label:
            drawLabel(item, m);
            break;
        case DrawItem::Kind::Particles:
            drawParticles(item, m);
            break;
        }
    }
}

// Must run before anything is marked or drawn, because the marks and the label entries are stamped
// with the new frame number.
void DrawListRenderer::beginFrame()
{
    ++frame_;
    compositor_.beginFrame(frame_);
    stats_.drawn = 0;
    stats_.culled = 0;
}

// The order at the start matters. Nodes are marked first, so that the compositor drops big copies
// knowing what this frame shows, and the backdrop follows because it may make new copies. It can
// also switch the render target, so it is finished before the screen is cleared and clipped.
void DrawListRenderer::render(const DrawList& list)
{
    SDL_Renderer* r = canvas_.renderer();
    const PixelMapping m = mapping();
    beginFrame();
    markShown(list, true);
    compositor_.beginScreen();
    backdropCovers_ = updateBackdrop(list, m);
    const PixelBox screen = m.screen();
    int pw = 0, ph = 0;
    canvas_.pixelSize(pw, ph);
    // The fitted screen is smaller than the canvas in at least one direction, as with 960 by 640
    // on 960 by 720.
    const bool bars = screen.w != pw || screen.h != ph;
    SDL_RenderSetClipRect(r, nullptr);
    if (bars) {
        if (!seaBars_.draw(r, backgroundFile(list), pw, ph, screen.x, screen.y, screen.w,
                           screen.h)) {
            SDL_SetRenderDrawColor(r, kBarColour.r, kBarColour.g, kBarColour.b, 255);
            SDL_RenderClear(r);
        }
        // Nothing of the game is drawn over the bars: what lies off its screen stays unseen.
        const SDL_Rect inside{screen.x, screen.y, screen.w, screen.h};
        SDL_RenderSetClipRect(r, &inside);
        // SDL_RenderClear ignores the clip and would wipe the bars just drawn, so the game's area
        // is blackened with a filled rectangle instead.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r, &inside);
    } else {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    drawItems(list, m, nullptr, nullptr);
    if (bars)
        SDL_RenderSetClipRect(r, nullptr);
    // Measured here as well, because this method can be called without renderChanges having filled
    // bounds_.
    DamageTracker::measure(list, m, bounds_);
    endFrame(list, bounds_, true);
    // The bars count as shown too: a whole frame presents the whole window.
    damage_.assign(1, PixelBox{0, 0, pw, ph});
    stats_.redrawn = 1;
}

// Returns the pixel boxes that were redrawn, empty when nothing changed. The reference is to a
// member that the next frame overwrites, so it must be used or copied before then.
const std::vector<PixelBox>& DrawListRenderer::renderChanges(const DrawList& list)
{
    const PixelMapping m = mapping();
    std::vector<PixelBox>& bounds = bounds_;
    DamageTracker::measure(list, m, bounds);
    const PixelBox screen = m.screen();
    std::vector<PixelBox>& rects = rects_;
    rects.clear();
    stats_.redrawn = 0;
    // On false, rects may be half filled. The whole frame does not read it, and the next call
    // clears it.
    if (!tracker_.findDamage(list, bounds, rects)) {
        render(list);
        return damage_;
    }
    // Returning before beginFrame leaves the frame number alone, so labels do not age while the
    // picture stands still.
    if (rects.empty()) {
        damage_.clear();
        return damage_;
    }
    // Clipping may remove every box, when all the changes lie off the screen. The frame then draws
    // nothing but still reaches endFrame, so the new list is remembered.
    DamageTracker::mergeBoxes(rects, screen);
    long area = 0;
    for (const PixelBox& b : rects)
        area += static_cast<long>(b.w) * b.h;
    // Most of the screen changed: one full pass is cheaper than many clipped ones.
    if (area * 10 > static_cast<long>(screen.w) * screen.h * 6) {
        render(list);
        return damage_;
    }
    stats_.redrawn = static_cast<double>(area) / std::max(1L, screen.area());

    SDL_Renderer* r = canvas_.renderer();
    beginFrame();
    markShown(list, false);
    backdropCovers_ = updateBackdrop(list, m);
    // Each box is blackened and every item touching it is drawn again from the bottom up. Without
    // the fill, translucent items would blend over their own earlier pixels. Outside the boxes
    // nothing is touched, so the canvas must still hold the previous frame.
    for (const PixelBox& box : rects) {
        const SDL_Rect clip{box.x, box.y, box.w, box.h};
        SDL_RenderSetClipRect(r, &clip);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r, &clip);
        drawItems(list, m, &bounds, &box);
    }
    SDL_RenderSetClipRect(r, nullptr);
    endFrame(list, bounds, false);
    // Swapping hands the boxes over without copying and leaves the old storage for the next frame
    // to reuse.
    damage_.swap(rects);
    return damage_;
}

// A partial frame draws only what lies in the changed rectangles; what else is on screen must
// still count as in use, or its cached copies would be dropped and made again.
void DrawListRenderer::markShown(const DrawList& list, bool whole)
{
    // Only a whole frame tells which nodes left the screen.
    if (whole)
        nodesShown_.clear();
    // Opacity is not looked at, so a fully transparent item counts as shown too and its label or
    // picture stays marked as in use.
    for (const DrawItem& item : list.items()) {
        if (whole)
            nodesShown_.insert(item.node);
        if (item.kind == DrawItem::Kind::Label) {
            // Looked up with find, so that no empty entry appears for a label that has not been
            // drawn. drawLabel makes the entry.
            auto it = labels_.find(item.node);
            if (it != labels_.end())
                it->second.lastUsed = frame_;
        } else if (item.texture && item.texture->native && !item.texture->placeholder) {
            auto* native = static_cast<NativeTexture*>(item.texture->native.get());
            native->lastShown = frame_;
            // When several nodes share a picture, the last one in the list is kept here.
            native->shownBy = item.node;
        }
    }
}

void DrawListRenderer::endFrame(const DrawList& list, const std::vector<PixelBox>& bounds,
                                bool whole)
{
    compositor_.endFrame(whole, kLabelKeepFrames);
    // The sweep walks all the labels, so it runs only once every kLabelKeepFrames frames.
    if (frame_ % kLabelKeepFrames == 0) {
        for (auto it = labels_.begin(); it != labels_.end();) {
            if (frame_ - it->second.lastUsed > kLabelKeepFrames) {
                if (it->second.texture)
                    SDL_DestroyTexture(it->second.texture);
                it = labels_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // From here on this list is what the next one is compared with, so it may be stored only after
    // it has been drawn.
    tracker_.remember(list, bounds);
}

// The world transform takes a local rectangle from (0, 0) to the source's size, with y running up,
// to where it lands. Colour, alpha and blending are read from the texture, so the caller sets them
// beforehand.
void DrawListRenderer::drawQuad(SDL_Texture* texture, int texW, int texH, const Rect& source,
                                const Transform& world, bool flipX, const PixelMapping& m)
{
    SDL_Renderer* r = canvas_.renderer();
    const float sw = source.width;
    const float sh = source.height;
    if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
        const SDL_FPoint p0 = m.toPixels(world.apply({0, 0}));
        // The y axis turns over on the way to pixels and a scale may be negative, so either corner
        // can be the top left one. The minimum and the absolute difference give a proper rectangle
        // in each case.
        const SDL_FPoint p1 = m.toPixels(world.apply({sw, sh}));
        SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                      std::fabs(p1.y - p0.y)};
        if (m.offCanvas(dst)) {
            ++stats_.culled;
            return;
        }
        const SDL_Rect src{static_cast<int>(std::lround(source.x)),
                           static_cast<int>(std::lround(source.y)),
                           static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
        int flip = SDL_FLIP_NONE;
        // A negative x scale and flipX cancel each other: a picture with both is drawn unmirrored.
        if ((world.a < 0) != flipX)
            flip |= SDL_FLIP_HORIZONTAL;
        // Local y runs up, the picture's rows run down: a positive d is the upright case.
        if (world.d < 0)
            flip |= SDL_FLIP_VERTICAL;
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r, texture, &src, &dst);
        else
            SDL_RenderCopyExF(r, texture, &src, &dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        ++stats_.drawn;
        return;
    }

    // Rotated or sheared: two textured triangles.
    Uint8 cr = 255, cg = 255, cb = 255, ca = 255;
    // SDL_RenderGeometry ignores the texture's colour and alpha modulation, so they are read back
    // and put into the vertices.
    SDL_GetTextureColorMod(texture, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(texture, &ca);
    const Vec2 local[4] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
    SDL_Vertex v[4];
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        v[i].position = m.toPixels(world.apply(local[i]));
        const float u = flipX ? sw - local[i].x : local[i].x;
        // Texture coordinates run from 0 to 1 with v pointing down, so v is turned over. In a
        // texture 256 wide, a mirrored source at x 64 and 32 wide gives its left corner (64 + 32)
        // / 256 = 0.375 and its right corner 64 / 256 = 0.25.
        v[i].tex_coord = {(source.x + u) / static_cast<float>(texW),
                          (source.y + sh - local[i].y) / static_cast<float>(texH)};
        v[i].color = {cr, cg, cb, ca};
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    if (m.offCanvas({minX, minY, maxX - minX, maxY - minY})) {
        ++stats_.culled;
        return;
    }
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, texture, v, 4, kQuad, 6);
    ++stats_.drawn;
}

// Tries the compositor's copy, then the decoded picture, then the checker. The compositor also
// gets this method as its way of drawing layers onto a backdrop, so the mapping may be shifted and
// need not be the screen's.
void DrawListRenderer::drawPicture(const DrawItem& item, const PixelMapping& m)
{
    if (item.source.width <= 0 || item.source.height <= 0)
        return;
    const Uint8 alpha = toByte(item.opacity * item.color.a);
    // A stretched copy made earlier needs no decoded original.
    switch (compositor_.drawFromCopy(item, alpha, m)) {
    case Compositor::Drawn::Yes:
        ++stats_.drawn;
        return;
    case Compositor::Drawn::OffCanvas:
        ++stats_.culled;
        return;
    case Compositor::Drawn::No:
        break;
    }
    NativeTexture* native = nativeOf(item.texture, frame_);
    if (!native) {
        // A picture that could not be loaded: a checker of its size, where it would stand.
        SDL_Texture* c = checker();
        if (!c)
            return;
        SDL_SetTextureAlphaMod(c, alpha);
        SDL_SetTextureBlendMode(c, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // At most one checker's worth is sampled and then stretched to the picture's size. A 200
        // by 40 picture takes a 64 by 40 part and scales it by 3.125 across and 1 down.
        const float cw = std::min<float>(item.source.width, kCheckerSize);
        const float ch = std::min<float>(item.source.height, kCheckerSize);
        drawQuad(c, kCheckerSize, kCheckerSize, {0, 0, cw, ch},
                 item.world *
                     Transform{item.source.width / cw, 0, 0, item.source.height / ch, 0, 0},
                 false, m);
        return;
    }
    SDL_Texture* t = native->texture;
    // Items can share a texture, so its colour, alpha and blend mode are set anew for every draw.
    SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(t, alpha);
    // An opaque picture at full alpha replaces what lies beneath it, so the cost of blending is
    // saved.
    SDL_SetTextureBlendMode(t, native->opaque && alpha == 255 ? SDL_BLENDMODE_NONE
                                                              : SDL_BLENDMODE_BLEND);
    drawQuad(t, item.texture->width, item.texture->height, item.source, item.world, item.flipX, m);
}

std::size_t DrawListRenderer::updateBackdrop(const DrawList& list, const PixelMapping& m)
{
    // Drawing onto the backdrop is no drawing of the frame's.
    const Stats kept = stats_;
    const std::size_t covers = compositor_.updateBackdrop(
        list, m, [this](const DrawItem& item, const PixelMapping& at) { drawPicture(item, at); });
    stats_ = kept;
    return covers;
}

void DrawListRenderer::drawLabel(const DrawItem& item, const PixelMapping& m)
{
    if (!item.text || !item.font || item.text->empty())
        return;
    // A node without an entry gets a fresh one here, whose lastUsed of 0 makes it stale.
    LabelTexture& label = labels_[item.node];
    // Text is rasterised at the size it shows in pixels, not in points: sharp on a large window
    // or a display with a scale factor, and the very same pixels when the two are one.
    const float pixelsPerPoint = m.ky > 0 ? m.ky : 1;
    // A 12 point font at 2 pixels per point is rasterised at 24. Resizing the window changes this
    // size and so makes the texture anew.
    const float pixelSize = item.fontSize * pixelsPerPoint;
    const bool stale = label.lastUsed == 0 || label.revision != item.textRevision ||
                       label.text != *item.text || label.font != *item.font ||
                       label.size != pixelSize;
    if (stale) {
        if (label.texture)
            SDL_DestroyTexture(label.texture);
        // Resetting the whole entry also clears the pointer just destroyed, so a missing font
        // cannot leave it dangling.
        label = LabelTexture{};
        label.revision = item.textRevision;
        label.text = *item.text;
        label.font = *item.font;
        label.size = pixelSize;
        label.missingFont = !fonts_->has(*item.font);
        if (!label.missingFont) {
            // Whole pixels to the em, as text has always been sized here.
            const float em = std::max(1.0f, std::round(pixelSize));
            label.texture =
                whiteText(canvas_.renderer(), fonts_->render(*item.font, em, *item.text),
                          label.width, label.height);
        }
        ++stats_.textRenders;
    }
    // Stamped even when no texture came out, so a failed label is not rasterised again on every
    // frame.
    label.lastUsed = frame_;

    const Uint8 alpha = toByte(item.opacity * item.color.a);
    Rect local = item.source;
    // Without a size of its own the label takes the texture's size turned back into points: 48
    // pixels at 2 per point are 24 points.
    if (local.width <= 0 || local.height <= 0)
        local = {0, 0, static_cast<float>(label.width) / pixelsPerPoint,
                 static_cast<float>(label.height) / pixelsPerPoint};
    if (label.missingFont) {
        SDL_Texture* c = checker();
        if (!c)
            return;
        SDL_SetTextureAlphaMod(c, alpha);
        drawQuad(c, kCheckerSize, kCheckerSize, {0, 0, kCheckerSize, kCheckerSize},
                 item.world *
                     Transform{local.width / kCheckerSize, 0, 0, local.height / kCheckerSize, 0, 0},
                 false, m);
        return;
    }
    if (!label.texture)
        return;
    SDL_SetTextureColorMod(label.texture, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(label.texture, alpha);
    // Scales texture pixels to local points. A 48 pixel texture over 24 points gives 0.5, which a
    // mapping of 2 pixels per point brings back to one texture pixel per screen pixel.
    const float sx = static_cast<float>(label.width) > 0 ? local.width / label.width : 1;
    const float sy = static_cast<float>(label.height) > 0 ? local.height / label.height : 1;
    drawQuad(label.texture, label.width, label.height,
             {0, 0, static_cast<float>(label.width), static_cast<float>(label.height)},
             item.world * Transform{sx, 0, 0, sy, 0, 0}, false, m);
}

// Gathers all the visible particles into one vertex list and draws them with a single call, so
// they share one texture and one blend mode. The lists are members so that their storage is
// reused.
void DrawListRenderer::drawParticles(const DrawItem& item, const PixelMapping& m)
{
    if (!item.particles || item.particleCount == 0)
        return;
    NativeTexture* native = nativeOf(item.texture, frame_);
    SDL_Texture* t = native ? native->texture : checker();
    if (!t)
        return;

    vertices_.clear();
    indices_.clear();
    vertices_.reserve(item.particleCount * 4);
    indices_.reserve(item.particleCount * 6);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (std::size_t i = 0; i < item.particleCount; ++i) {
        const Particle& p = item.particles[i];
        if (!particleShows(p))
            continue;
        const ParticleQuad quad = particleQuad(p);
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const SDL_Color c{p.color.r, p.color.g, p.color.b, toByte(p.color.a * item.opacity)};
        // Particles that do not show add no vertices, so the first corner's index comes from the
        // list's size and not from i.
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            SDL_Vertex v;
            v.position = m.toPixels(item.world.apply(quad.corners[k]));
            v.color = c;
            v.tex_coord = uv[k];
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
            vertices_.push_back(v);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. For a base of 4 the indices
        // are 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + k);
    }
    // Culling is for the emitter as a whole: one particle on the canvas is enough to draw them
    // all. The empty test comes first because the extents are meaningless without a vertex.
    if (vertices_.empty() || m.offCanvas({minX, minY, maxX - minX, maxY - minY})) {
        ++stats_.culled;
        return;
    }
    // The texture may also be used by other draws, so its blend mode is saved here and put back
    // after the call.
    SDL_BlendMode own = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &own);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, item.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(canvas_.renderer(), t, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    SDL_SetTextureBlendMode(t, own);
    ++stats_.drawn;
}

// When nothing changed the redrawn share is set to 0, as no drawing method may run to do so. The
// other counts keep the values of the last drawn frame.
bool DrawListRenderer::unchanged(const DrawList& list)
{
    if (!tracker_.unchanged(list))
        return false;
    stats_.redrawn = 0;
    return true;
}

} // namespace platform::sdl
