#include "platform/sdl/prescale_cache.h"

#include "platform/sdl/canvas.h"
#include "platform/sdl/native_texture.h"

#include <SDL.h>

#include <algorithm>

namespace platform::sdl {

namespace {

// Screen-sized copies are dropped as soon as a frame does without them.
constexpr long kBigCopyPixels = 256L * 256L;

} // namespace

PrescaleCache::~PrescaleCache()
{
    if (canvas_.lifetime().expired())
        return;
    for (auto& [key, copy] : copies_)
        SDL_DestroyTexture(copy.texture);
}

SDL_Texture* PrescaleCache::find(NativeTexture& native, const std::shared_ptr<void>& owner,
                                 const SDL_Rect& src, int w, int h, int flip,
                                 const std::vector<SDL_Rect>*& parts)
{
    const Key key{&native, src.x, src.y, src.w, src.h, w, h, flip};
    auto it = copies_.find(key);
    if (it != copies_.end() && it->second.owner.expired()) {
        SDL_DestroyTexture(it->second.texture);
        copies_.erase(it);
        it = copies_.end();
    }
    if (it == copies_.end()) {
        // A picture whose size changes every frame (a growing pulse) is not worth a copy per
        // frame; a few new copies a frame cover pictures that settle at a new size.
        constexpr int kNewCopiesPerFrame = 12;
        if (madeThisFrame_ >= kNewCopiesPerFrame)
            return nullptr;
        if (!native.get())
            return nullptr;
        std::vector<SDL_Rect> visible;
        SDL_Texture* copy = stretchCopy(native, src, w, h, flip, visible);
        if (!copy)
            return nullptr;
        ++madeThisFrame_;
        it = copies_.emplace(key, Copy{copy, owner, frame_, std::move(visible)}).first;
        // A big picture shown whole (a background, a mask) lives on as its copy alone; should
        // it be wanted at another size, it is read from its file again.
        constexpr long kBigPixels = 256L * 256L;
        if (src.x == 0 && src.y == 0 && src.w == native.width && src.h == native.height &&
            static_cast<long>(native.width) * native.height >= kBigPixels)
            native.release();
    }
    it->second.lastUsed = frame_;
    parts = &it->second.parts;
    return it->second.texture;
}

// Tiles of a big copy that hold nothing but fully transparent pixels, which blending leaves
// exactly as they were, are not drawn: a frame around a hole (the board's mask) costs only its
// frame. Each row of tiles becomes runs of drawn tiles.
std::vector<SDL_Rect> PrescaleCache::visibleParts(SDL_Renderer* r, int w, int h)
{
    constexpr int kTile = 32;
    std::vector<SDL_Rect> parts;
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
        return parts;
    bool skipped = false;
    for (int ty = 0; ty < h; ty += kTile) {
        const int th = std::min(kTile, h - ty);
        int runStart = -1;
        // One step past the last tile closes a run that reaches the right edge.
        for (int tx = 0; tx < w + kTile; tx += kTile) {
            bool drawn = false;
            if (tx < w) {
                const int tw = std::min(kTile, w - tx);
                for (int y = ty; y < ty + th && !drawn; ++y) {
                    const Uint32* row = pixels.data() + static_cast<std::size_t>(y) * w + tx;
                    for (int x = 0; x < tw; ++x) {
                        if (row[x] >> 24) {
                            drawn = true;
                            break;
                        }
                    }
                }
            }
            if (drawn && runStart < 0) {
                runStart = tx;
            } else if (!drawn && runStart >= 0) {
                parts.push_back({runStart, ty, std::min(tx, w) - runStart, th});
                runStart = -1;
            }
            skipped = skipped || (!drawn && tx < w);
        }
    }
    // Nothing to skip: one draw of the whole copy is cheaper than many.
    if (!skipped)
        parts.clear();
    return parts;
}

SDL_Texture* PrescaleCache::stretchCopy(NativeTexture& native, const SDL_Rect& src, int w, int h,
                                        int flip, std::vector<SDL_Rect>& parts)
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
    if (!native.opaque && static_cast<long>(w) * h >= kBigCopyPixels)
        parts = visibleParts(r, w, h);
    SDL_SetRenderTarget(r, previous);
    return copy;
}

void PrescaleCache::dropUnshownBig()
{
    for (auto it = copies_.begin(); it != copies_.end();) {
        const bool big = static_cast<long>(it->first.w) * it->first.h >= kBigCopyPixels;
        if (it->second.owner.expired() || (big && it->first.picture->lastShown != frame_)) {
            SDL_DestroyTexture(it->second.texture);
            it = copies_.erase(it);
        } else {
            ++it;
        }
    }
}

void PrescaleCache::trim(bool whole, long keepFrames)
{
    // When the screen changes, the old screen's backgrounds must not stay alongside the new
    // one's. (A partial frame draws only part of what is shown, so it cannot tell.)
    for (auto it = copies_.begin(); it != copies_.end();) {
        const bool big = static_cast<long>(it->first.w) * it->first.h >= kBigCopyPixels;
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = copies_.erase(it);
            continue;
        }
        const long lastUsed = std::max(it->second.lastUsed, it->first.picture->lastShown);
        if ((big && whole && lastUsed != frame_) || frame_ - lastUsed > keepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = copies_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::sdl
