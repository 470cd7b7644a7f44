#include "platform/sdl/prescale_cache.h"

#include "platform/sdl/canvas.h"
#include "platform/sdl/native_texture.h"
#include "platform/sdl/picture_rows.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform::sdl {

namespace {

// Pictures come and go in the middle of the heap, between others that stay: the allocator
// keeps the pages of the holes they leave unless it is asked to hand them back.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

PrescaleCache::~PrescaleCache()
{
    if (canvas_.lifetime().expired())
        return;
    for (auto& [key, entry] : copies_)
        destroy(entry);
}

void PrescaleCache::destroy(Entry& entry)
{
    for (const Piece& p : entry.copy.pieces)
        SDL_DestroyTexture(p.texture);
    entry.copy.pieces.clear();
}

const PrescaleCache::Copy* PrescaleCache::find(NativeTexture& native,
                                               const std::shared_ptr<void>& owner,
                                               const SDL_Rect& src, int w, int h, int flip)
{
    return findOrMake(native, owner, src, w, h, flip, everyRow_);
}

const PrescaleCache::Copy* PrescaleCache::findOrMake(NativeTexture& native,
                                                     const std::shared_ptr<void>& owner,
                                                     const SDL_Rect& src, int w, int h, int flip,
                                                     bool everyRow)
{
    const Key key{&native, src.x, src.y, src.w, src.h, w, h, flip};
    auto it = copies_.find(key);
    // A copy wanted with every row goes before the one to replace it is made.
    if (it != copies_.end() &&
        (it->second.owner.expired() || (everyRow && !it->second.copy.rows.identity()))) {
        destroy(it->second);
        copies_.erase(it);
        it = copies_.end();
    }
    if (it == copies_.end()) {
        // A picture whose size changes every frame (a growing pulse) is not worth a copy per
        // frame; a few new copies a frame cover pictures that settle at a new size.
        constexpr int kNewCopiesPerFrame = 12;
        if (madeThisFrame_ >= kNewCopiesPerFrame)
            return nullptr;
        const bool whole =
            src.x == 0 && src.y == 0 && src.w == native.width && src.h == native.height;
        // A big picture shown whole (a background, a mask) lives on as its copy alone; should
        // it be wanted at another size, it is read from its file again.
        const bool lettingGo =
            whole && static_cast<long>(native.width) * native.height >= kBigPixels;
        const bool big = static_cast<long>(w) * h >= kBigPixels;
        RowMap rows = everyRow ? RowMap{} : keptRows(src, w, h, flip);
        const int keptH = rows.keptFor(h);
        // A picture not decoded yet goes from its file straight into its copy.
        std::vector<Piece> pieces;
        if (whole && flip == SDL_FLIP_NONE && !native.texture)
            pieces = streamCopy(native, w, keptH, big);
        if (pieces.empty()) {
            if (!native.getAgain())
                return nullptr;
            pieces = stretchCopy(native, src, w, keptH, flip, lettingGo, big);
        }
        if (pieces.empty())
            return nullptr;
        ++madeThisFrame_;
        Copy copy{std::move(pieces), std::move(rows)};
        it = copies_.emplace(key, Entry{std::move(copy), owner, frame_, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return &it->second.copy;
}

// A big copy taller than its picture repeats the picture's rows: it keeps each once, and costs
// what the picture costs stretched across. Small ones are drawn too often for a call per run
// of rows.
RowMap PrescaleCache::keptRows(const SDL_Rect& src, int w, int h, int flip) const
{
    const bool big = static_cast<long>(w) * h >= kBigPixels;
    if (everyRow_ || !big || flip != SDL_FLIP_NONE || h <= src.h)
        return {};
    return RowMap::stretched(src.h, h);
}

// Tiles of a big copy that hold nothing but fully transparent pixels, which blending leaves
// exactly as they were, are neither kept nor drawn: a frame around a hole (the board's mask)
// costs only its frame. Each row of tiles becomes runs of kept tiles; a run with the same
// columns as the one above it joins it. Empty when there is nothing to leave out.
std::vector<SDL_Rect> PrescaleCache::visibleParts(SDL_Renderer* r, int w, int h)
{
    constexpr int kTile = 32;
    std::vector<SDL_Rect> parts;
    // Read a row of tiles at a time: the whole copy read back at once would double it.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * kTile);
    std::vector<SDL_Rect> row;
    std::size_t previousRow = 0; // where the runs of the row above begin in `parts`
    bool skipped = false;
    for (int ty = 0; ty < h; ty += kTile) {
        const int th = std::min(kTile, h - ty);
        const SDL_Rect band{0, ty, w, th};
        if (SDL_RenderReadPixels(r, &band, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
            return {};
        int runStart = -1;
        row.clear();
        // One step past the last tile closes a run that reaches the right edge.
        for (int tx = 0; tx < w + kTile; tx += kTile) {
            bool kept = false;
            if (tx < w) {
                const int tw = std::min(kTile, w - tx);
                for (int y = 0; y < th && !kept; ++y) {
                    const std::uint32_t* line =
                        pixels.data() + static_cast<std::size_t>(y) * w + tx;
                    for (int x = 0; x < tw; ++x) {
                        if (line[x] >> 24) {
                            kept = true;
                            break;
                        }
                    }
                }
            }
            if (kept && runStart < 0) {
                runStart = tx;
            } else if (!kept && runStart >= 0) {
                row.push_back({runStart, ty, std::min(tx, w) - runStart, th});
                runStart = -1;
            }
            skipped = skipped || (!kept && tx < w);
        }
        const std::size_t rowStart = parts.size();
        const bool sameColumns =
            row.size() == rowStart - previousRow &&
            std::equal(
                row.begin(), row.end(), parts.begin() + static_cast<std::ptrdiff_t>(previousRow),
                [](const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.w == b.w; });
        if (sameColumns && rowStart > 0) {
            for (std::size_t i = previousRow; i < rowStart; ++i)
                parts[i].h += th;
        } else {
            previousRow = rowStart;
            parts.insert(parts.end(), row.begin(), row.end());
        }
    }
    if (!skipped)
        parts.clear();
    return parts;
}

// The kept parts of a big copy become textures of their own and the copy goes: the hole's
// pixels cost no memory either.
std::vector<PrescaleCache::Piece> PrescaleCache::cutIntoPieces(SDL_Texture* copy, int w, int h)
{
    SDL_Renderer* r = canvas_.renderer();
    std::vector<Piece> pieces;
    std::vector<std::uint32_t> pixels;
    for (const SDL_Rect& part : visibleParts(r, w, h)) {
        pixels.resize(static_cast<std::size_t>(part.w) * static_cast<std::size_t>(part.h));
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           part.w, part.h);
        if (!t ||
            SDL_RenderReadPixels(r, &part, SDL_PIXELFORMAT_ARGB8888, pixels.data(), part.w * 4) !=
                0 ||
            SDL_UpdateTexture(t, nullptr, pixels.data(), part.w * 4) != 0) {
            if (t)
                SDL_DestroyTexture(t);
            for (const Piece& p : pieces)
                SDL_DestroyTexture(p.texture);
            pieces.clear();
            break;
        }
        pieces.push_back({t, part});
    }
    if (pieces.empty())
        return {{copy, {0, 0, w, h}}};
    SDL_DestroyTexture(copy);
    return pieces;
}

std::vector<PrescaleCache::Piece> PrescaleCache::stretchCopy(NativeTexture& native,
                                                             const SDL_Rect& src, int w, int keptH,
                                                             int flip, bool lettingGo, bool big)
{
    SDL_Renderer* r = canvas_.renderer();
    SDL_Texture* copy =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, keptH);
    if (!copy)
        return {};
    SDL_Texture* t = native.texture;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, copy);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    // Sampled as a direct draw would sample it, so the copy shows the very same pixels; kept
    // once, the picture's rows are stretched across alone, with the same steps.
    SDL_RenderCopyEx(r, t, &src, nullptr, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(t, native.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Gone before the copy is cut up, which briefly holds the copy twice over.
    if (lettingGo)
        native.release();
    std::vector<Piece> pieces = keptParts(copy, native.opaque, big, w, keptH);
    SDL_SetRenderTarget(r, previous);
    return pieces;
}

std::vector<PrescaleCache::Piece> PrescaleCache::keptParts(SDL_Texture* copy, bool opaque, bool big,
                                                           int w, int keptH)
{
    if (opaque || !big)
        return {{copy, {0, 0, w, keptH}}};
    return cutIntoPieces(copy, w, keptH);
}

SDL_Texture* PrescaleCache::take(NativeTexture& native, const std::shared_ptr<void>& owner,
                                 const SDL_Rect& src, int w, int h, int flip)
{
    if (!findOrMake(native, owner, src, w, h, flip, true))
        return nullptr;
    auto it = copies_.find(Key{&native, src.x, src.y, src.w, src.h, w, h, flip});
    if (it->second.copy.pieces.size() != 1)
        return nullptr;
    const Piece piece = it->second.copy.pieces.front();
    if (piece.at.x != 0 || piece.at.y != 0 || piece.at.w != w || piece.at.h != h)
        return nullptr;
    copies_.erase(it);
    return piece.texture;
}

template <typename Drop> void PrescaleCache::dropCopies(Drop drop)
{
    bool dropped = false;
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (drop(it->first, it->second)) {
            destroy(it->second);
            it = copies_.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped)
        returnFreedMemory();
}

void PrescaleCache::forget(const NativeTexture& native)
{
    dropCopies([&](const Key& key, const Entry&) { return key.picture == &native; });
}

// The software renderer's own nearest-pixel stretch (16.16 steps from the middle of the first
// pixel), done as the file's rows arrive: the copy holds the very pixels a stretch of the
// decoded picture would, and the whole picture is never in memory. Empty when the file cannot
// be read a row at a time; the picture is then decoded whole.
std::vector<PrescaleCache::Piece> PrescaleCache::streamCopy(NativeTexture& native, int w, int keptH,
                                                            bool big)
{
    PictureRows rows;
    std::string why;
    if (!rows.open(native.path, why) || rows.width() != native.width ||
        rows.height() != native.height)
        return {};
    SDL_Renderer* r = canvas_.renderer();
    SDL_Texture* copy =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, keptH);
    if (!copy)
        return {};
    std::vector<std::uint32_t> line(static_cast<std::size_t>(w));
    const std::uint32_t stepY = (static_cast<std::uint32_t>(native.height) << 16) / keptH;
    const std::uint32_t stepX = (static_cast<std::uint32_t>(native.width) << 16) / w;
    std::uint32_t atY = stepY / 2;
    int rowsRead = 0;
    const std::uint32_t* row = nullptr;
    bool ok = true;
    for (int y = 0; y < keptH && ok; ++y) {
        const int wanted = static_cast<int>(atY >> 16) + 1;
        atY += stepY;
        while (ok && rowsRead < wanted) {
            row = rows.next();
            ok = row != nullptr;
            ++rowsRead;
        }
        if (!ok)
            break;
        std::uint32_t atX = stepX / 2;
        for (std::uint32_t& p : line) {
            p = row[atX >> 16];
            atX += stepX;
        }
        const SDL_Rect band{0, y, w, 1};
        ok = SDL_UpdateTexture(copy, &band, line.data(), w * 4) == 0;
    }
    // The rest of the file still counts: a damaged end makes the picture a placeholder, as a
    // whole decode would, and a transparent pixel there makes it a picture that blends.
    while (ok && rowsRead < native.height) {
        ok = rows.next() != nullptr;
        ++rowsRead;
    }
    if (!ok) {
        SDL_DestroyTexture(copy);
        return {};
    }
    ++NativeTexture::decodes;
    native.opaque = rows.opaque();
    native.opacityKnown = true;
    // The copy stands in for pixels never kept: wanted at their own size, they are kept.
    native.pixelsFreed = true;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, copy);
    std::vector<Piece> pieces = keptParts(copy, native.opaque, big, w, keptH);
    SDL_SetRenderTarget(r, previous);
    return pieces;
}

void PrescaleCache::dropUnshownBig()
{
    dropCopies([&](const Key& key, const Entry& copy) {
        const bool big = static_cast<long>(key.w) * key.h >= kBigPixels;
        return copy.owner.expired() || (big && leftTheScreen(key));
    });
}

void PrescaleCache::trim(bool whole, long keepFrames)
{
    // When the screen changes, the old screen's backgrounds must not stay alongside the new
    // one's. (A partial frame draws only part of what is shown, so it cannot tell.)
    dropCopies([&](const Key& key, const Entry& copy) {
        if (copy.owner.expired())
            return true;
        const bool big = static_cast<long>(key.w) * key.h >= kBigPixels;
        const long lastUsed = std::max(copy.lastUsed, key.picture->lastShown);
        return (big && whole && lastUsed != frame_ && leftTheScreen(key)) ||
               frame_ - lastUsed > keepFrames;
    });
    freeStandInPixels(keepFrames);
}

// Whether a big copy's picture is off the screen, so that the copy goes at once: a frame that
// does without it is most likely a new screen, whose pictures must not meet the last one's. A
// picture smaller than a quarter of the window whose node is still on screen is taking turns
// with others there (an animation's frames), and keeps its copy like a small one.
bool PrescaleCache::leftTheScreen(const Key& key) const
{
    const NativeTexture& picture = *key.picture;
    if (picture.lastShown == frame_)
        return false;
    int w = 0, h = 0;
    canvas_.pixelSize(w, h);
    const bool screenSized = 4L * key.w * key.h >= static_cast<long>(w) * h;
    return screenSized || !onScreen_ || onScreen_->count(picture.shownBy) == 0;
}

// A small picture that has been shown only through its copy for a while (a fish's swim frame,
// a button) needs its own pixels no more: they are freed, and decoded again should it be
// drawn at its own size or at another one after all, which then keeps them.
void PrescaleCache::freeStandInPixels(long keepFrames)
{
    bool freed = false;
    for (auto& [key, copy] : copies_) {
        NativeTexture* native = key.picture;
        if (!native->texture || native->keepPixels || copy.lastUsed != frame_ ||
            frame_ - copy.made <= keepFrames || frame_ - native->lastDrawnDirectly <= keepFrames)
            continue;
        native->release();
        native->pixelsFreed = true;
        freed = true;
    }
    if (freed)
        returnFreedMemory();
}

} // namespace platform::sdl
