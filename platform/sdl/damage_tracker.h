#pragma once

#include "platform/core/draw_list.h"
#include "platform/sdl/pixel_space.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

// Remembers enough of the frame drawn last to tell which pixels the next one changes.
class DamageTracker {
public:
    // Each item's pixels, one box per item (empty for an item that draws nothing), with a
    // pixel to spare on every side for the renderers' rounding.
    static void measure(const DrawList& list, const PixelMapping& m, std::vector<PixelBox>& out);
    // Appends to `rects` where `list` differs from the remembered frame: where changed items
    // were and where they are. False when the frames cannot be compared (nothing remembered,
    // or the drawing order changed): the whole frame must be redrawn.
    bool findDamage(const DrawList& list, const std::vector<PixelBox>& bounds,
                    std::vector<PixelBox>& rects);
    // Clips the boxes to the screen and joins those that overlap or nearly touch.
    static void mergeBoxes(std::vector<PixelBox>& boxes, const PixelBox& screen);
    // `list` is now on screen, its items at `bounds`.
    void remember(const DrawList& list, const std::vector<PixelBox>& bounds);
    // True when `list` would draw exactly what was remembered.
    bool unchanged(const DrawList& list) const;

private:
    bool remembered_ = false;
    RememberedFrame last_;
    std::vector<PixelBox> lastBounds_; // one for each of last_'s items
    // Working lists of findDamage, kept so that a frame allocates nothing once they have grown.
    std::unordered_map<const Node*, std::size_t> before_;
    std::vector<char> seen_;
};

} // namespace platform::sdl
