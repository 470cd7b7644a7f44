#include "platform/sdl/draw_list_renderer.h"

#include "platform/core/log.h"
#include "platform/core/particles.h"
#include "platform/sdl/native_texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

// Game points to canvas pixels.
struct DrawListRenderer::Mapping {
    float kx = 1, ky = 1;
    float spaceHeight = 0;
    float pixelWidth = 0, pixelHeight = 0;

    SDL_FPoint toPixels(Vec2 p) const { return {p.x * kx, (spaceHeight - p.y) * ky}; }
    bool offCanvas(const SDL_FRect& r) const
    {
        return r.x >= pixelWidth || r.y >= pixelHeight || r.x + r.w <= 0 || r.y + r.h <= 0 ||
               r.w <= 0 || r.h <= 0;
    }
};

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

// Enough of an item to tell whether the next frame would look the same.
struct DrawListRenderer::Remembered {
    DrawItem::Kind kind;
    const Node* node;
    const Texture* texture;
    const void* native;
    Rect source;
    Transform world;
    bool flipX;
    float opacity;
    Color color;
    unsigned textRevision;
    std::string text;
    std::size_t particleCount;
    PixelBox bounds;
};

namespace {

constexpr long kLabelKeepFrames = 48;
constexpr int kCheckerSize = 64;
constexpr int kCheckerCell = 8;

// The picture's texture, decoded on first use; null for a placeholder or an unreadable file.
NativeTexture* nativeOf(const Texture* t)
{
    if (!t || t->placeholder || !t->native)
        return nullptr;
    auto* native = static_cast<NativeTexture*>(t->native.get());
    if (!native->get()) {
        warnOnce("picture:" + t->name, "cannot decode picture: " + t->name);
        return nullptr;
    }
    return native;
}

Uint8 toByte(float v)
{
    return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L));
}

bool sameTransform(const Transform& a, const Transform& b)
{
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

} // namespace

DrawListRenderer::DrawListRenderer(Canvas& canvas, std::shared_ptr<FontCache> fonts)
    : canvas_(canvas), fonts_(std::move(fonts))
{
    space_ = canvas.sizeInPoints();
}

DrawListRenderer::~DrawListRenderer()
{
    if (canvas_.lifetime().expired())
        return;
    for (auto& [node, label] : labels_)
        if (label.texture)
            SDL_DestroyTexture(label.texture);
    for (auto& [key, copy] : prescaled_)
        SDL_DestroyTexture(copy.texture);
    if (checker_)
        SDL_DestroyTexture(checker_);
}

SDL_Texture* DrawListRenderer::checker()
{
    if (checker_)
        return checker_;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kCheckerSize, kCheckerSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return nullptr;
    for (int y = 0; y < kCheckerSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kCheckerSize; ++x) {
            const bool magenta = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
            row[x] = magenta ? 0xffff00ffu : 0xff000000u;
        }
    }
    checker_ = SDL_CreateTextureFromSurface(canvas_.renderer(), s);
    SDL_FreeSurface(s);
    if (checker_) {
        SDL_SetTextureScaleMode(checker_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(checker_, SDL_BLENDMODE_NONE);
    }
    return checker_;
}

DrawListRenderer::Mapping DrawListRenderer::mapping() const
{
    int pw = 0, ph = 0;
    canvas_.pixelSize(pw, ph);
    Mapping m;
    m.pixelWidth = static_cast<float>(pw);
    m.pixelHeight = static_cast<float>(ph);
    m.kx = space_.width > 0 ? m.pixelWidth / space_.width : 1;
    m.ky = space_.height > 0 ? m.pixelHeight / space_.height : 1;
    m.spaceHeight = space_.height;
    return m;
}

void DrawListRenderer::drawItems(const DrawList& list, const Mapping& m,
                                 const std::vector<PixelBox>* bounds, const PixelBox* clip)
{
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.opacity <= 0)
            continue;
        if (clip && bounds && !(*bounds)[i].intersects(*clip))
            continue;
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

void DrawListRenderer::beginFrame()
{
    ++frame_;
    prescaledThisFrame_ = 0;
    stats_.drawn = 0;
    stats_.culled = 0;
}

void DrawListRenderer::render(const DrawList& list)
{
    SDL_Renderer* r = canvas_.renderer();
    const Mapping m = mapping();
    beginFrame();
    // The first frame of a new screen: the last screen's big copies go before this one's
    // pictures are decoded, not after.
    markShown(list);
    dropUnshownBigCopies();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    drawItems(list, m, nullptr, nullptr);
    measure(list, m, bounds_);
    endFrame(list, bounds_, true);
    damage_.assign(1, {0, 0, static_cast<int>(m.pixelWidth), static_cast<int>(m.pixelHeight)});
}

const std::vector<PixelBox>& DrawListRenderer::renderChanges(const DrawList& list)
{
    const Mapping m = mapping();
    // The frame's working lists are members, so a frame allocates nothing once they have grown.
    std::vector<PixelBox>& bounds = bounds_;
    measure(list, m, bounds);
    const PixelBox screen{0, 0, static_cast<int>(m.pixelWidth), static_cast<int>(m.pixelHeight)};
    std::vector<PixelBox>& rects = rects_;
    rects.clear();
    if (!findDamage(list, bounds, rects)) {
        render(list);
        return damage_;
    }
    if (rects.empty()) {
        damage_.clear();
        return damage_;
    }
    mergeBoxes(rects, screen);
    long area = 0;
    for (const PixelBox& b : rects)
        area += static_cast<long>(b.w) * b.h;
    // Most of the screen changed: one full pass is cheaper than many clipped ones.
    if (area * 10 > static_cast<long>(screen.w) * screen.h * 6) {
        render(list);
        return damage_;
    }

    SDL_Renderer* r = canvas_.renderer();
    beginFrame();
    markShown(list);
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
    damage_.swap(rects);
    return damage_;
}

void DrawListRenderer::dropUnshownBigCopies()
{
    constexpr long kBigCopyPixels = 256L * 256L;
    for (auto it = prescaled_.begin(); it != prescaled_.end();) {
        const bool big = static_cast<long>(it->first.w) * it->first.h >= kBigCopyPixels;
        if (it->second.owner.expired() || (big && it->first.picture->lastShown != frame_)) {
            SDL_DestroyTexture(it->second.texture);
            it = prescaled_.erase(it);
        } else {
            ++it;
        }
    }
}

// A partial frame draws only what lies in the changed rectangles; what else is on screen must
// still count as in use, or its cached copies would be dropped and made again.
void DrawListRenderer::markShown(const DrawList& list)
{
    for (const DrawItem& item : list.items()) {
        if (item.kind == DrawItem::Kind::Label) {
            auto it = labels_.find(item.node);
            if (it != labels_.end())
                it->second.lastUsed = frame_;
        } else if (item.texture && item.texture->native && !item.texture->placeholder) {
            static_cast<NativeTexture*>(item.texture->native.get())->lastShown = frame_;
        }
    }
}

void DrawListRenderer::measure(const DrawList& list, const Mapping& m,
                               std::vector<PixelBox>& out) const
{
    out.clear();
    out.reserve(list.size());
    for (const DrawItem& item : list.items()) {
        Rect r = item.worldRect;
        if (item.kind == DrawItem::Kind::Particles) {
            // The emitter's own bounds say nothing about where its sparks flew.
            float minX = 0, minY = 0, maxX = 0, maxY = 0;
            bool any = false;
            for (std::size_t i = 0; i < item.particleCount; ++i) {
                const Particle& p = item.particles[i];
                const float reach = p.size * 0.75f;
                if (!any) {
                    minX = p.position.x - reach, maxX = p.position.x + reach;
                    minY = p.position.y - reach, maxY = p.position.y + reach;
                    any = true;
                }
                minX = std::min(minX, p.position.x - reach);
                maxX = std::max(maxX, p.position.x + reach);
                minY = std::min(minY, p.position.y - reach);
                maxY = std::max(maxY, p.position.y + reach);
            }
            r = any ? item.world.applyToRect({minX, minY, maxX - minX, maxY - minY}) : Rect{};
        }
        if (r.width <= 0 || r.height <= 0 || item.opacity <= 0) {
            out.push_back({});
            continue;
        }
        // One pixel more on every side covers the renderers' rounding.
        const int x0 = static_cast<int>(std::floor(r.minX() * m.kx)) - 1;
        const int x1 = static_cast<int>(std::ceil(r.maxX() * m.kx)) + 1;
        const int y0 = static_cast<int>(std::floor((m.spaceHeight - r.maxY()) * m.ky)) - 1;
        const int y1 = static_cast<int>(std::ceil((m.spaceHeight - r.minY()) * m.ky)) + 1;
        out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
}

bool DrawListRenderer::sameLook(const DrawItem& a, const Remembered& b)
{
    if (a.particleCount > 0 || b.particleCount > 0)
        return false;
    if (a.kind != b.kind || a.node != b.node || a.texture != b.texture ||
        (a.texture ? a.texture->native.get() : nullptr) != b.native || !(a.source == b.source) ||
        !sameTransform(a.world, b.world) || a.flipX != b.flipX || a.opacity != b.opacity ||
        !(a.color == b.color) || a.textRevision != b.textRevision)
        return false;
    if (a.kind == DrawItem::Kind::Label && (a.text ? *a.text : std::string()) != b.text)
        return false;
    return true;
}

// Items are matched with the last frame's by node. What changed, appeared or went away is
// damage, where it was and where it is. False when the frames cannot be compared (nothing
// drawn yet, or the drawing order of the remaining items changed): everything is redrawn.
bool DrawListRenderer::findDamage(const DrawList& list, const std::vector<PixelBox>& bounds,
                                  std::vector<PixelBox>& rects)
{
    if (frame_ == 0)
        return false;
    auto& before = before_;
    before.clear();
    before.reserve(last_.size());
    for (std::size_t i = 0; i < last_.size(); ++i)
        if (!before.emplace(last_[i].node, i).second)
            return false; // a node that drew two items: too rare to bother matching
    auto& seen = seen_;
    seen.assign(last_.size(), 0);
    std::size_t previous = 0;
    bool first = true;
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto it = before.find(items[i].node);
        if (it == before.end() || seen[it->second]) {
            if (bounds[i].w > 0)
                rects.push_back(bounds[i]);
            continue;
        }
        const std::size_t j = it->second;
        if (!first && j < previous)
            return false;
        first = false;
        previous = j;
        seen[j] = 1;
        if (!sameLook(items[i], last_[j])) {
            if (bounds[i].w > 0)
                rects.push_back(bounds[i]);
            if (last_[j].bounds.w > 0)
                rects.push_back(last_[j].bounds);
        }
    }
    for (std::size_t j = 0; j < last_.size(); ++j)
        if (!seen[j] && last_[j].bounds.w > 0)
            rects.push_back(last_[j].bounds);
    return true;
}

void DrawListRenderer::mergeBoxes(std::vector<PixelBox>& boxes, const PixelBox& screen)
{
    for (PixelBox& b : boxes)
        b = b.clippedTo(screen);
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [](const PixelBox& b) { return b.w <= 0 || b.h <= 0; }),
                boxes.end());
    // Join boxes that overlap or whose union wastes little, until none can be joined.
    bool joined = true;
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelBox u = boxes[i].united(boxes[j]);
                const long waste = u.area() - boxes[i].area() - boxes[j].area();
                if (boxes[i].intersects(boxes[j]) || waste < 64 * 64) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
}

void DrawListRenderer::endFrame(const DrawList& list, const std::vector<PixelBox>& bounds,
                                bool whole)
{
    // Screen-sized copies go as soon as a whole frame does without them: when the screen
    // changes, the old screen's backgrounds must not stay alongside the new one's. (A partial
    // frame draws only part of what is shown, so it cannot tell.)
    constexpr long kBigCopyPixels = 256L * 256L;
    for (auto it = prescaled_.begin(); it != prescaled_.end();) {
        const bool big = static_cast<long>(it->first.w) * it->first.h >= kBigCopyPixels;
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = prescaled_.erase(it);
            continue;
        }
        const long lastUsed = std::max(it->second.lastUsed, it->first.picture->lastShown);
        if ((big && whole && lastUsed != frame_) || frame_ - lastUsed > kLabelKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = prescaled_.erase(it);
        } else {
            ++it;
        }
    }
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
    remember(list, bounds);
}

void DrawListRenderer::drawQuad(SDL_Texture* texture, int texW, int texH, const Rect& source,
                                const Transform& world, bool flipX, const Mapping& m)
{
    SDL_Renderer* r = canvas_.renderer();
    const float sw = source.width;
    const float sh = source.height;
    if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
        const SDL_FPoint p0 = m.toPixels(world.apply({0, 0}));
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
    SDL_GetTextureColorMod(texture, &cr, &cg, &cb);
    SDL_GetTextureAlphaMod(texture, &ca);
    const Vec2 local[4] = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
    SDL_Vertex v[4];
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        v[i].position = m.toPixels(world.apply(local[i]));
        const float u = flipX ? sw - local[i].x : local[i].x;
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

void DrawListRenderer::drawPicture(const DrawItem& item, const Mapping& m)
{
    if (item.source.width <= 0 || item.source.height <= 0)
        return;
    const Uint8 alpha = toByte(item.opacity * item.color.a);
    // A stretched copy made earlier needs no decoded original.
    if (!canvas_.accelerated() && item.texture && !item.texture->placeholder &&
        item.texture->native &&
        drawPrescaled(item, *static_cast<NativeTexture*>(item.texture->native.get()), alpha, m))
        return;
    NativeTexture* native = nativeOf(item.texture);
    if (!native) {
        // A picture that could not be loaded: a checker of its size, where it would stand.
        SDL_Texture* c = checker();
        if (!c)
            return;
        SDL_SetTextureAlphaMod(c, alpha);
        SDL_SetTextureBlendMode(c, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const float cw = std::min<float>(item.source.width, kCheckerSize);
        const float ch = std::min<float>(item.source.height, kCheckerSize);
        drawQuad(c, kCheckerSize, kCheckerSize, {0, 0, cw, ch},
                 item.world *
                     Transform{item.source.width / cw, 0, 0, item.source.height / ch, 0, 0},
                 false, m);
        return;
    }
    SDL_Texture* t = native->texture;
    SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_SetTextureBlendMode(t, native->opaque && alpha == 255 ? SDL_BLENDMODE_NONE
                                                              : SDL_BLENDMODE_BLEND);
    drawQuad(t, item.texture->width, item.texture->height, item.source, item.world, item.flipX, m);
}

// SDL's software renderer blends a picture at its own size several times faster than it
// blends a stretched one, and the game draws most pictures at one scale for a long time (the
// background, the pads, the fish). Such a picture is stretched once into a texture of the
// size it is shown at (mirrored too, if it is) and copied pixel for pixel from then on.
bool DrawListRenderer::drawPrescaled(const DrawItem& item, NativeTexture& native, Uint8 alpha,
                                     const Mapping& m)
{
    const Transform& w = item.world;
    if (std::fabs(w.b) >= 1e-6f || std::fabs(w.c) >= 1e-6f)
        return false;
    const SDL_FPoint p0 = m.toPixels(w.apply({0, 0}));
    const SDL_FPoint p1 = m.toPixels(w.apply({item.source.width, item.source.height}));
    const SDL_Rect dst{static_cast<int>(std::lround(std::min(p0.x, p1.x))),
                       static_cast<int>(std::lround(std::min(p0.y, p1.y))),
                       static_cast<int>(std::lround(std::fabs(p1.x - p0.x))),
                       static_cast<int>(std::lround(std::fabs(p1.y - p0.y)))};
    const SDL_Rect src{static_cast<int>(std::lround(item.source.x)),
                       static_cast<int>(std::lround(item.source.y)),
                       static_cast<int>(std::lround(item.source.width)),
                       static_cast<int>(std::lround(item.source.height))};
    int flip = SDL_FLIP_NONE;
    if ((w.a < 0) != item.flipX)
        flip |= SDL_FLIP_HORIZONTAL;
    if (w.d < 0)
        flip |= SDL_FLIP_VERTICAL;
    if (dst.w <= 0 || dst.h <= 0)
        return true;
    if (dst.w == src.w && dst.h == src.h && flip == SDL_FLIP_NONE)
        return false;
    constexpr long kLargestPixels = 2048L * 2048L;
    if (static_cast<long>(dst.w) * dst.h > kLargestPixels)
        return false;
    if (m.offCanvas({static_cast<float>(dst.x), static_cast<float>(dst.y),
                     static_cast<float>(dst.w), static_cast<float>(dst.h)})) {
        ++stats_.culled;
        return true;
    }

    const PrescaleKey key{&native, src.x, src.y, src.w, src.h, dst.w, dst.h, flip};
    auto it = prescaled_.find(key);
    if (it != prescaled_.end() && it->second.owner.expired()) {
        SDL_DestroyTexture(it->second.texture);
        prescaled_.erase(it);
        it = prescaled_.end();
    }
    if (it == prescaled_.end()) {
        // A picture whose size changes every frame (a growing pulse) is not worth a copy per
        // frame; a few new copies a frame cover pictures that settle at a new size.
        constexpr int kNewCopiesPerFrame = 12;
        if (prescaledThisFrame_ >= kNewCopiesPerFrame)
            return false;
        if (!native.get())
            return false;
        SDL_Texture* copy = stretchCopy(native, src, dst.w, dst.h, flip);
        if (!copy)
            return false;
        ++prescaledThisFrame_;
        it = prescaled_.emplace(key, Prescaled{copy, item.texture->native, frame_}).first;
        // A big picture shown whole (a background, a mask) lives on as its copy alone; should
        // it be wanted at another size, it is read from its file again.
        constexpr long kBigPixels = 256L * 256L;
        if (src.x == 0 && src.y == 0 && src.w == native.width && src.h == native.height &&
            static_cast<long>(native.width) * native.height >= kBigPixels)
            native.release();
    }
    it->second.lastUsed = frame_;
    SDL_Texture* t = it->second.texture;
    SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_SetTextureBlendMode(t, native.opaque && alpha == 255 ? SDL_BLENDMODE_NONE
                                                             : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(canvas_.renderer(), t, nullptr, &dst);
    ++stats_.drawn;
    return true;
}

SDL_Texture* DrawListRenderer::stretchCopy(NativeTexture& native, const SDL_Rect& src, int w, int h,
                                           int flip)
{
    SDL_Renderer* r = canvas_.renderer();
    SDL_Texture* copy =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy)
        return nullptr;
    SDL_Texture* t = native.texture;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, copy);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    // Sampled as a direct draw would sample it, so the copy shows the very same pixels.
    SDL_RenderCopyEx(r, t, &src, nullptr, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(t, native.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, previous);
    return copy;
}

void DrawListRenderer::drawLabel(const DrawItem& item, const Mapping& m)
{
    if (!item.text || !item.font || item.text->empty())
        return;
    LabelTexture& label = labels_[item.node];
    const bool stale = label.lastUsed == 0 || label.revision != item.textRevision ||
                       label.text != *item.text || label.font != *item.font ||
                       label.size != item.fontSize;
    if (stale) {
        if (label.texture)
            SDL_DestroyTexture(label.texture);
        label = LabelTexture{};
        label.revision = item.textRevision;
        label.text = *item.text;
        label.font = *item.font;
        label.size = item.fontSize;
        TTF_Font* font = fonts_->get(*item.font, item.fontSize);
        label.missingFont = font == nullptr;
        if (font) {
            // Rendered white once; the label's colour is applied when it is drawn.
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, item.text->c_str(), {255, 255, 255, 255});
            if (s) {
                label.texture = SDL_CreateTextureFromSurface(canvas_.renderer(), s);
                label.width = s->w;
                label.height = s->h;
                SDL_FreeSurface(s);
                if (label.texture)
                    SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
            }
        }
        ++stats_.textRenders;
    }
    label.lastUsed = frame_;

    const Uint8 alpha = toByte(item.opacity * item.color.a);
    Rect local = item.source;
    if (local.width <= 0 || local.height <= 0)
        local = {0, 0, static_cast<float>(label.width), static_cast<float>(label.height)};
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
    const float sx = static_cast<float>(label.width) > 0 ? local.width / label.width : 1;
    const float sy = static_cast<float>(label.height) > 0 ? local.height / label.height : 1;
    drawQuad(label.texture, label.width, label.height,
             {0, 0, static_cast<float>(label.width), static_cast<float>(label.height)},
             item.world * Transform{sx, 0, 0, sy, 0, 0}, false, m);
}

void DrawListRenderer::drawParticles(const DrawItem& item, const Mapping& m)
{
    if (!item.particles || item.particleCount == 0)
        return;
    NativeTexture* native = nativeOf(item.texture);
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
        if (p.size <= 0 || p.color.a == 0)
            continue;
        const float half = p.size * 0.5f;
        // Rotation is clockwise in degrees, in the emitter's y-up space.
        const float rad = p.rotation * 3.14159265f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 corners[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const SDL_Color c{p.color.r, p.color.g, p.color.b, toByte(p.color.a * item.opacity)};
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            const Vec2 local{p.position.x + corners[k].x * cs + corners[k].y * sn,
                             p.position.y - corners[k].x * sn + corners[k].y * cs};
            SDL_Vertex v;
            v.position = m.toPixels(item.world.apply(local));
            v.color = c;
            v.tex_coord = uv[k];
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
            vertices_.push_back(v);
        }
        for (int k : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + k);
    }
    if (vertices_.empty() || m.offCanvas({minX, minY, maxX - minX, maxY - minY})) {
        ++stats_.culled;
        return;
    }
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

void DrawListRenderer::remember(const DrawList& list, const std::vector<PixelBox>& bounds)
{
    last_.clear();
    last_.reserve(list.size());
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        last_.push_back({item.kind, item.node, item.texture,
                         item.texture ? item.texture->native.get() : nullptr, item.source,
                         item.world, item.flipX, item.opacity, item.color, item.textRevision,
                         item.text ? *item.text : std::string(), item.particleCount,
                         i < bounds.size() ? bounds[i] : PixelBox{}});
    }
}

bool DrawListRenderer::unchanged(const DrawList& list) const
{
    if (frame_ == 0 || list.size() != last_.size())
        return false;
    const auto& items = list.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!sameLook(items[i], last_[i]))
            return false;
    return true;
}

} // namespace platform::sdl
