#pragma once

#include "platform/sdl/row_map.h"

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Texture;

namespace platform {
struct Texture;
} // namespace platform

namespace platform::sdl {

// The layers at the bottom of a screen (a background and the big pictures that lie on it
// unchanged: the sea floor, the board's grid) blended into the background's own stretched
// copy, which then stands in for all of them: a redraw copies one opaque picture where it
// blended several, and the layers' copies are not kept beside it.
//
// Only big pictures drawn without a turn count as layers. A screen's layers are blended when
// first seen, and the stand-in lasts while every one of them stays exactly as it was; once one
// changes, they are drawn one by one until they have been still for a while.
class Backdrop {
public:
    // How a layer is drawn, in pixels: what the stand-in must match to stay valid.
    struct Layer {
        const Texture* texture = nullptr;
        SDL_Rect src{};
        SDL_Rect dst{};
        int flip = 0;
        std::uint32_t colour = 0; // r, g, b, alpha of the draw
        bool operator==(const Layer& o) const
        {
            return texture == o.texture && SDL_RectEquals(&src, &o.src) &&
                   SDL_RectEquals(&dst, &o.dst) && flip == o.flip && colour == o.colour;
        }
    };

    // Frames that layers seen to move must then stay still before they are blended together.
    static constexpr long kStillFrames = 24;

    Backdrop() = default;
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // The frame's leading run of layers, as found by the renderer: ends a stand-in that no
    // longer matches them, and returns how many of them, from the bottom, are to be blended
    // now (0: none, or a stand-in is already there).
    std::size_t update(const std::vector<Layer>& run, long frame);
    // The stand-in was made from `run`'s first `count` layers, and keeps the rows `rows` names.
    void made(SDL_Texture* texture, RowMap rows, const std::vector<Layer>& run, std::size_t count);
    // How many of the frame's leading items the stand-in draws for (0: none).
    std::size_t covers() const { return texture_ ? layers_.size() : 0; }
    SDL_Texture* texture() const { return texture_; }
    const RowMap& rows() const { return rows_; }
    const SDL_Rect& at() const { return layers_.front().dst; }
    // Destroys the stand-in (when the canvas goes, or its pixels are no longer right).
    void drop();
    // The canvas is gone, and its textures with it.
    void forget() { texture_ = nullptr; }

private:
    std::vector<Layer> seen_;
    std::vector<long> stillSince_; // the frame from which each of seen_ has been as it is
    std::vector<Layer> layers_;
    SDL_Texture* texture_ = nullptr;
    RowMap rows_;
    // A stand-in that keeps being undone by its layers costs a decode of the background each
    // time: a screen whose layers keep changing draws them one by one. A new size of the
    // window does not count.
    int undone_ = 0;
};

} // namespace platform::sdl
