#pragma once

#include "platform/core/draw_list.h"
#include "platform/sdl/backdrop.h"
#include "platform/sdl/pixel_space.h"
#include "platform/sdl/prescale_cache.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace platform::sdl {

class Canvas;
struct NativeTexture;

// What the renderer draws from copies instead of from the pictures themselves. SDL's software
// rasteriser blends a picture at its own size several times faster than a stretched one, so on
// a canvas it draws, pictures shown at one scale for a while are stretched once and copied from
// then on, and the still big layers at the bottom of a screen are blended into one backdrop.
// A GPU stretches as fast as it copies: there the compositor keeps nothing and draws nothing,
// and every picture is drawn by the renderer itself.
class Compositor {
public:
    // `shown` is the set of nodes the last whole frame showed, kept by the renderer.
    Compositor(Canvas& canvas, const std::unordered_set<const void*>* shown);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Every stretched copy kept row by row as shown, for comparing against copies that keep
    // a stretched picture's rows once.
    void keepEveryRow(bool every) { prescaled_.keepEveryRow(every); }

    void beginFrame(long frame);
    // The first frame of a new screen: the last screen's big copies go before this one's
    // pictures are decoded, not after.
    void beginScreen();
    // Screen-sized copies go as soon as a whole frame does without them.
    void endFrame(bool whole, long keepFrames) { prescaled_.trim(whole, keepFrames); }

    // Draws one picture where the compositor would not: the renderer's own way.
    using DrawPicture = std::function<void(const DrawItem&, const PixelMapping&)>;
    // The frame's still bottom layers: blends them into one picture once they have been still
    // long enough (drawing the layers above the bottom one with `draw`), and says how many
    // leading items that picture draws for this frame.
    std::size_t updateBackdrop(const DrawList& list, const PixelMapping& m,
                               const DrawPicture& draw);
    // The backdrop's rows inside the renderer's clip, in place of the items it covers.
    void drawBackdrop();

    enum class Drawn { No, Yes, OffCanvas };
    // The picture from its stretched copy, made now if need be; No when it is to be drawn
    // directly.
    Drawn drawFromCopy(const DrawItem& item, std::uint8_t alpha, const PixelMapping& m);

private:
    Drawn drawPrescaled(const DrawItem& item, NativeTexture& native, std::uint8_t alpha,
                        const PixelMapping& m);
    bool layerOf(const DrawItem& item, bool bottom, const PixelMapping& m, Backdrop::Layer& out);
    void composeBackdrop(const DrawList& list, const PixelMapping& m, std::size_t count,
                         const DrawPicture& draw);
    // The same, into a picture that keeps each of the layers' rows once: false, having made
    // nothing, when that saves nothing or a layer is not drawn from a copy.
    bool composeRowsOnce(const DrawList& list, const PixelMapping& m, std::size_t count);
    // Shown rows [from, to) of a picture whose top is at shown row `top` and that is `height`
    // rows high, that lie inside the renderer's clip.
    void rowsInClip(int top, int height, int& from, int& to) const;

    Canvas& canvas_;
    const bool copies_;
    PrescaleCache prescaled_;
    Backdrop backdrop_;
    std::vector<Backdrop::Layer> layers_;
    // While a backdrop that keeps rows once is made: the shown row each of its rows stands for,
    // and whether a layer could not be drawn into it.
    const std::vector<int>* into_ = nullptr;
    bool intoFailed_ = false;
    long frame_ = 0;
};

} // namespace platform::sdl
