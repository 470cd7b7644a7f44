#include "platform/sdl/compositor.h"

#include "platform/sdl/canvas.h"
#include "platform/sdl/native_texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

Uint8 toByte(float v)
{
    return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

namespace {

// Beyond this many pixels a stretched copy would cost more memory than drawing stretched costs
// time.
constexpr long kLargestCopyPixels = 2048L * 2048L;

// Whether a picture placed at `dst` from `src` is drawn from a stretched copy: one drawn at its
// own size unmirrored needs none, and one larger than kLargestCopyPixels gets none.
bool drawnFromACopy(const SDL_Rect& dst, const SDL_Rect& src, int flip)
{
    if (dst.w == src.w && dst.h == src.h && flip == SDL_FLIP_NONE)
        return false;
    return static_cast<long>(dst.w) * dst.h <= kLargestCopyPixels;
}

// The mapping that draws onto a picture whose corner lies at `corner` instead of onto the screen.
PixelMapping movedTo(const PixelMapping& m, const SDL_Rect& corner)
{
    PixelMapping shifted = m;
    shifted.originX -= static_cast<float>(corner.x);
    shifted.originY -= static_cast<float>(corner.y);
    return shifted;
}

// Where an axis-aligned picture lands in pixels, which part of it is drawn, and whether it is
// mirrored (SDL_RendererFlip bits). False for a turned or sheared picture.
bool placeUpright(const DrawItem& item, const PixelMapping& m, SDL_Rect& dst, SDL_Rect& src,
                  int& flip)
{
    const Transform& w = item.world;
    if (std::fabs(w.b) >= 1e-6f || std::fabs(w.c) >= 1e-6f)
        return false;
    const SDL_FPoint p0 = m.toPixels(w.apply({0, 0}));
    const SDL_FPoint p1 = m.toPixels(w.apply({item.source.width, item.source.height}));
    dst = {static_cast<int>(std::lround(std::min(p0.x, p1.x))),
           static_cast<int>(std::lround(std::min(p0.y, p1.y))),
           static_cast<int>(std::lround(std::fabs(p1.x - p0.x))),
           static_cast<int>(std::lround(std::fabs(p1.y - p0.y)))};
    src = {static_cast<int>(std::lround(item.source.x)),
           static_cast<int>(std::lround(item.source.y)),
           static_cast<int>(std::lround(item.source.width)),
           static_cast<int>(std::lround(item.source.height))};
    flip = SDL_FLIP_NONE;
    if ((w.a < 0) != item.flipX)
        flip |= SDL_FLIP_HORIZONTAL;
    if (w.d < 0)
        flip |= SDL_FLIP_VERTICAL;
    return true;
}

} // namespace

Compositor::Compositor(Canvas& canvas, const std::unordered_set<const void*>* shown)
    : canvas_(canvas), copies_(!canvas.accelerated()), prescaled_(canvas)
{
    prescaled_.watchNodes(shown);
}

Compositor::~Compositor()
{
    if (canvas_.lifetime().expired())
        backdrop_.forget();
}

void Compositor::beginFrame(long frame)
{
    frame_ = frame;
    prescaled_.beginFrame(frame);
}

void Compositor::beginScreen()
{
    prescaled_.dropUnshownBig();
}

void Compositor::drawBackdrop()
{
    SDL_Texture* t = backdrop_.texture();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    const SDL_Rect& at = backdrop_.at();
    int from = 0, to = 0;
    rowsInClip(at.y, at.h, from, to);
    backdrop_.rows().forEachRun(from, to, 0, at.h, [&](int shown, int kept, int n) {
        const SDL_Rect part{0, kept, at.w, n};
        const SDL_Rect onScreen{at.x, at.y + shown, at.w, n};
        SDL_RenderCopy(canvas_.renderer(), t, &part, &onScreen);
    });
}

Compositor::Drawn Compositor::drawFromCopy(const DrawItem& item, std::uint8_t alpha,
                                           const PixelMapping& m)
{
    if (!copies_ || !item.texture || item.texture->placeholder || !item.texture->native)
        return Drawn::No;
    return drawPrescaled(item, *static_cast<NativeTexture*>(item.texture->native.get()), alpha, m);
}

// SDL's software renderer blends a picture at its own size several times faster than it
// blends a stretched one, and the game draws most pictures at one scale for a long time (the
// background, the pads, the fish). Such a picture is stretched once into a texture of the
// size it is shown at (mirrored too, if it is) and copied pixel for pixel from then on.
Compositor::Drawn Compositor::drawPrescaled(const DrawItem& item, NativeTexture& native,
                                            Uint8 alpha, const PixelMapping& m)
{
    SDL_Rect dst, src;
    int flip = SDL_FLIP_NONE;
    if (!placeUpright(item, m, dst, src, flip))
        return Drawn::No;
    if (dst.w <= 0 || dst.h <= 0)
        return Drawn::Yes;
    if (!drawnFromACopy(dst, src, flip))
        return Drawn::No;
    if (m.offCanvas({static_cast<float>(dst.x), static_cast<float>(dst.y),
                     static_cast<float>(dst.w), static_cast<float>(dst.h)})) {
        return Drawn::OffCanvas;
    }

    const auto* copy = prescaled_.find(native, item.texture->native, src, dst.w, dst.h, flip);
    if (!copy)
        return Drawn::No;
    SDL_Renderer* r = canvas_.renderer();
    const SDL_BlendMode mode =
        native.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    int from = 0, to = 0;
    rowsInClip(dst.y, dst.h, from, to);
    for (const PrescaleCache::Piece& piece : copy->pieces) {
        SDL_SetTextureColorMod(piece.texture, item.color.r, item.color.g, item.color.b);
        SDL_SetTextureAlphaMod(piece.texture, alpha);
        SDL_SetTextureBlendMode(piece.texture, mode);
        const int keptFrom = piece.at.y;
        const int keptTo = piece.at.y + piece.at.h;
        auto copyRun = [&](int y, int kept, int count) {
            const SDL_Rect part{0, kept - piece.at.y, piece.at.w, count};
            const SDL_Rect at{dst.x + piece.at.x, y, piece.at.w, count};
            SDL_RenderCopy(r, piece.texture, &part, &at);
        };
        if (into_)
            copy->rows.forEachRunInto(*into_, dst.y, dst.h, keptFrom, keptTo, copyRun);
        else
            copy->rows.forEachRun(from, to, keptFrom, keptTo, [&](int shown, int kept, int n) {
                copyRun(dst.y + shown, kept, n);
            });
    }
    return Drawn::Yes;
}

// Only the rows inside the clip are drawn: a copy that keeps rows once costs a call per run.
void Compositor::rowsInClip(int top, int height, int& from, int& to) const
{
    from = 0;
    to = height;
    SDL_Renderer* r = canvas_.renderer();
    if (!SDL_RenderIsClipEnabled(r))
        return;
    SDL_Rect clip;
    SDL_RenderGetClipRect(r, &clip);
    from = std::max(0, clip.y - top);
    to = std::min(height, clip.y + clip.h - top);
}

bool Compositor::layerOf(const DrawItem& item, bool bottom, const PixelMapping& m,
                         Backdrop::Layer& out)
{
    if (item.kind != DrawItem::Kind::Sprite || item.opacity <= 0 || !item.texture ||
        item.texture->placeholder || !item.texture->native)
        return false;
    SDL_Rect dst, src;
    int flip = 0;
    if (!placeUpright(item, m, dst, src, flip) || dst.w <= 0 || dst.h <= 0)
        return false;
    // Only big pictures: the small ones on a backdrop (fish, buttons) are the ones that move.
    if (static_cast<long>(dst.w) * dst.h < PrescaleCache::kBigPixels)
        return false;
    const Uint8 alpha = toByte(item.opacity * item.color.a);
    if (bottom) {
        // The bottom layer is copied over whatever the screen held: it must hide it all. A
        // picture not drawn yet gets its copy now to tell, as this frame draws it anyway.
        auto& native = *static_cast<NativeTexture*>(item.texture->native.get());
        if (!native.opacityKnown)
            prescaled_.find(native, item.texture->native, src, dst.w, dst.h, flip);
        const PixelBox screen = m.screen();
        if (!native.opaque || alpha != 255 || item.color.r != 255 || item.color.g != 255 ||
            item.color.b != 255 || dst.x > screen.x || dst.y > screen.y ||
            dst.x + dst.w < screen.x + screen.w || dst.y + dst.h < screen.y + screen.h)
            return false;
    }
    out = {item.texture, src, dst, flip,
           static_cast<std::uint32_t>(item.color.r) << 24 |
               static_cast<std::uint32_t>(item.color.g) << 16 |
               static_cast<std::uint32_t>(item.color.b) << 8 | alpha};
    return true;
}

std::size_t Compositor::updateBackdrop(const DrawList& list, const PixelMapping& m,
                                       const DrawPicture& draw)
{
    if (!copies_)
        return 0;
    // A handful of layers at most: the run ends at the first thing that is no still picture.
    constexpr std::size_t kMostLayers = 8;
    layers_.clear();
    for (const DrawItem& item : list.items()) {
        Backdrop::Layer layer;
        if (layers_.size() == kMostLayers || !layerOf(item, layers_.empty(), m, layer))
            break;
        layers_.push_back(layer);
    }
    if (const std::size_t still = backdrop_.update(layers_, frame_))
        composeBackdrop(list, m, still, draw);
    return backdrop_.covers();
}

// The bottom picture's stretched copy (made now if need be) becomes the backdrop: the layers
// above it are drawn onto it as they would be drawn onto the screen, shifted to its corner, and
// their own copies go.
void Compositor::composeBackdrop(const DrawList& list, const PixelMapping& m, std::size_t count,
                                 const DrawPicture& draw)
{
    if (composeRowsOnce(list, m, count))
        return;
    const auto& items = list.items();
    const Backdrop::Layer& bottom = layers_.front();
    auto& native = *static_cast<NativeTexture*>(items[0].texture->native.get());
    SDL_Texture* t = prescaled_.take(native, items[0].texture->native, bottom.src, bottom.dst.w,
                                     bottom.dst.h, bottom.flip);
    if (!t)
        return;
    SDL_Renderer* r = canvas_.renderer();
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, t);
    SDL_RenderSetClipRect(r, nullptr);
    const PixelMapping shifted = movedTo(m, bottom.dst);
    for (std::size_t i = 1; i < count; ++i)
        draw(items[i], shifted);
    SDL_SetRenderTarget(r, previous);
    for (std::size_t i = 1; i < count; ++i) {
        auto* layer = static_cast<NativeTexture*>(items[i].texture->native.get());
        if (layer != &native)
            prescaled_.forget(*layer);
    }
    backdrop_.made(t, {}, layers_, count);
}

// Layers stretched taller than their pictures repeat rows, and where every layer repeats its
// row the blend repeats its row too: the backdrop keeps each distinct row once. Each layer is
// drawn into it from its copy a run of rows at a time and its copy goes straight after, so the
// first frame of a screen never holds a whole screen of rows twice.
bool Compositor::composeRowsOnce(const DrawList& list, const PixelMapping& m, std::size_t count)
{
    const Backdrop::Layer& bottom = layers_.front();
    const int height = bottom.dst.h;
    const PixelMapping shifted = movedTo(m, bottom.dst);
    const auto& items = list.items();
    // Where each layer lands on the backdrop, exactly as it is drawn onto it.
    std::vector<SDL_Rect> at(count);
    std::vector<RowMap> kept;
    bool repeats = false;
    for (std::size_t i = 0; i < count; ++i) {
        SDL_Rect src;
        int flip = 0;
        if (!placeUpright(items[i], shifted, at[i], src, flip) || !drawnFromACopy(at[i], src, flip))
            return false;
        kept.push_back(prescaled_.keptRows(src, at[i].w, at[i].h, flip));
        repeats = repeats || !kept.back().identity();
    }
    if (!repeats)
        return false;
    // A row of the blend is the same as the one above it when every layer there shows the
    // same kept row as it does above (or is not there either).
    std::vector<int> rowOf(static_cast<std::size_t>(height));
    std::vector<int> into;
    std::vector<int> above(count, -2);
    for (int j = 0; j < height; ++j) {
        bool same = j > 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int shown = j - at[i].y;
            const int row = shown >= 0 && shown < at[i].h ? kept[i].kept(shown) : -1;
            same = same && row == above[i];
            above[i] = row;
        }
        if (!same)
            into.push_back(j);
        rowOf[static_cast<std::size_t>(j)] = static_cast<int>(into.size()) - 1;
    }
    if (static_cast<int>(into.size()) == height)
        return false;

    SDL_Renderer* r = canvas_.renderer();
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       bottom.dst.w, static_cast<int>(into.size()));
    if (!t)
        return false;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, t);
    SDL_RenderSetClipRect(r, nullptr);
    into_ = &into;
    intoFailed_ = false;
    for (std::size_t i = 0; i < count && !intoFailed_; ++i) {
        auto& native = *static_cast<NativeTexture*>(items[i].texture->native.get());
        // A backdrop that keeps rows once is drawn into from copies alone, a run at a time.
        if (drawPrescaled(items[i], native, toByte(items[i].opacity * items[i].color.a), shifted) ==
            Drawn::No)
            intoFailed_ = true;
        prescaled_.forget(native);
    }
    into_ = nullptr;
    SDL_SetRenderTarget(r, previous);
    if (intoFailed_) {
        SDL_DestroyTexture(t);
        return false;
    }
    backdrop_.made(t, RowMap::of(std::move(rowOf)), layers_, count);
    return true;
}

} // namespace platform::sdl
