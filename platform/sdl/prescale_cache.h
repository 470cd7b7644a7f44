#pragma once

#include "platform/sdl/row_map.h"

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

class Canvas;
struct NativeTexture;

// Pictures stretched once to the size they are shown at, for the software renderer: it blends
// a picture at its own size several times faster than it blends a stretched one, and the game
// shows most pictures at one scale for a long time (the background, the pads, the fish).
class PrescaleCache {
public:
    // A copy of at least this many pixels is big: a background, a mask, a panel. Big copies
    // go as soon as a frame does without them, and their pictures' own pixels go as soon as
    // the copy is made.
    static constexpr long kBigPixels = 256L * 256L;

    explicit PrescaleCache(Canvas& canvas) : canvas_(canvas) {}
    ~PrescaleCache();
    PrescaleCache(const PrescaleCache&) = delete;
    PrescaleCache& operator=(const PrescaleCache&) = delete;

    void beginFrame(long frame)
    {
        frame_ = frame;
        madeThisFrame_ = 0;
    }
    // A copy is kept as one or more pieces, each at its place among the copy's kept rows.
    struct Piece {
        SDL_Texture* texture;
        SDL_Rect at;
    };
    struct Copy {
        std::vector<Piece> pieces;
        // A big copy stretched taller than its picture keeps each of the picture's rows once.
        RowMap rows;
    };
    // The part `src` of `native` stretched to w x h and mirrored by `flip` (SDL_RendererFlip
    // bits), made now if need be; null when no copy can be had this frame, and the picture
    // is to be drawn directly. `owner` is the picture's handle: a copy lives no longer.
    const Copy* find(NativeTexture& native, const std::shared_ptr<void>& owner, const SDL_Rect& src,
                     int w, int h, int flip);
    // Hands over the whole one-piece copy of `native` for (src, w, h, flip), every row kept,
    // made now if need be, which the cache then forgets; null when there can be no such copy
    // this frame.
    SDL_Texture* take(NativeTexture& native, const std::shared_ptr<void>& owner,
                      const SDL_Rect& src, int w, int h, int flip);
    // The rows a copy of `src` stretched to w x h and mirrored by `flip` keeps.
    RowMap keptRows(const SDL_Rect& src, int w, int h, int flip) const;
    // The nodes on screen in the last whole frame, as the renderer keeps them.
    void watchNodes(const std::unordered_set<const void*>* onScreen) { onScreen_ = onScreen; }
    // Copies kept row by row as shown, for comparing against the copies that keep rows once.
    void keepEveryRow(bool every) { everyRow_ = every; }
    // Drops every copy of `native`.
    void forget(const NativeTexture& native);
    // Drops copies of pictures that are gone, and big copies of pictures not shown this frame.
    void dropUnshownBig();
    // At the end of a frame: drops copies of pictures that are gone, copies unused for more
    // than `keepFrames`, and, after a whole frame, big copies that frame did without.
    void trim(bool whole, long keepFrames);

private:
    static std::vector<SDL_Rect> visibleParts(SDL_Renderer* r, int w, int h);
    // w x `keptH` pixels of the copy: every row of a copy w x h, or each of the picture's rows
    // once. `lettingGo`: the picture's own pixels are freed as soon as the copy is drawn.
    std::vector<Piece> stretchCopy(NativeTexture& native, const SDL_Rect& src, int w, int keptH,
                                   int flip, bool lettingGo, bool big);
    std::vector<Piece> cutIntoPieces(SDL_Texture* copy, int w, int h);
    // The copy as it is kept, with the render target on it: cut up when it is big and not
    // opaque, whole otherwise.
    std::vector<Piece> keptParts(SDL_Texture* copy, bool opaque, bool big, int w, int keptH);
    // Destroys every copy for which `drop(key, copy)` holds, and hands their memory back.
    template <typename Drop> void dropCopies(Drop drop);
    // A whole picture stretched to w x `keptH` straight from its file, unmirrored.
    std::vector<Piece> streamCopy(NativeTexture& native, int w, int keptH, bool big);
    const Copy* findOrMake(NativeTexture& native, const std::shared_ptr<void>& owner,
                           const SDL_Rect& src, int w, int h, int flip, bool everyRow);

    struct Key {
        NativeTexture* picture;
        int sx, sy, sw, sh, w, h, flip;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            std::size_t h = std::hash<const void*>()(k.picture);
            for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip})
                h = h * 1000003u ^ static_cast<std::size_t>(v);
            return h;
        }
    };
    struct Entry {
        Copy copy;
        std::weak_ptr<void> owner; // the picture it was made from
        long lastUsed = 0;
        long made = 0;
    };
    void freeStandInPixels(long keepFrames);
    bool leftTheScreen(const Key& key) const;
    void destroy(Entry& entry);

    Canvas& canvas_;
    std::unordered_map<Key, Entry, KeyHash> copies_;
    bool everyRow_ = false;
    const std::unordered_set<const void*>* onScreen_ = nullptr;
    long frame_ = 0;
    int madeThisFrame_ = 0;
};

} // namespace platform::sdl
