/*
 * Works out which pixels a new frame changes compared with the one drawn last. The measured boxes
 * and the list's items share an index, so both must come from the same list. The comparison
 * matches items by node against the remembered list and collects boxes, which are then clipped and
 * joined into few rectangles. The remembered list and its boxes are replaced together, once the
 * new frame has been drawn.
 */
#include "platform/sdl/damage_tracker.h"

#include "platform/core/particles.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

void DamageTracker::measure(const DrawList& list, const PixelMapping& m, std::vector<PixelBox>& out)
{
    out.clear();
    out.reserve(list.size());
    for (const DrawItem& item : list.items()) {
        Rect r = item.worldRect;
        if (item.kind == DrawItem::Kind::Particles) {
            // The emitter's own bounds say nothing about where its sparks flew.
            const Rect sparks = particleBounds(item.particles, item.particleCount);
            r = item.particleCount > 0 ? item.world.applyToRect(sparks) : Rect{};
        }
        // An item that draws nothing still gets an empty box, as later steps look boxes up by the
        // item's index.
        if (r.width <= 0 || r.height <= 0 || item.opacity <= 0) {
            out.push_back({});
            continue;
        }
        // Pixels run down while world y runs up, so the top comes from maxY. With no origin, a
        // scale of 2 and a space 320 high, maxY 300 gives (320 - 300) * 2 - 1 = 39.
        const int ox = static_cast<int>(m.originX), oy = static_cast<int>(m.originY);
        const int x0 = ox + static_cast<int>(std::floor(r.minX() * m.kx)) - 1;
        const int x1 = ox + static_cast<int>(std::ceil(r.maxX() * m.kx)) + 1;
        const int y0 = oy + static_cast<int>(std::floor((m.spaceHeight - r.maxY()) * m.ky)) - 1;
        const int y1 = oy + static_cast<int>(std::ceil((m.spaceHeight - r.minY()) * m.ky)) + 1;
        out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
}

// Items are matched with the last frame's by node. What changed, appeared or went away is
// damage, where it was and where it is.
bool DamageTracker::findDamage(const DrawList& list, const std::vector<PixelBox>& bounds,
                               std::vector<PixelBox>& rects)
{
    if (!remembered_)
        return false;
    const auto& last = last_.items();
    auto& before = before_;
    before.clear();
    before.reserve(last.size());
    for (std::size_t i = 0; i < last.size(); ++i)
        if (!before.emplace(last[i].node, i).second)
            return false; // a node that drew two items: too rare to bother matching
    auto& seen = seen_;
    seen.assign(last.size(), 0);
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
        // Insertions and removals keep the matched indices rising. If A, B, C becomes A, C, B,
        // then B matches 1 after C matched 2, and the frames cannot be compared. Boxes already
        // appended stay in rects, so a caller must ignore them on false.
        if (!first && j < previous)
            return false;
        first = false;
        previous = j;
        seen[j] = 1;
        if (!last[j].sameLook(items[i])) {
            if (bounds[i].w > 0)
                rects.push_back(bounds[i]);
            if (lastBounds_[j].w > 0)
                rects.push_back(lastBounds_[j]);
        }
    }
    // What no item claimed has left the list, and the place it occupied must be redrawn.
    for (std::size_t j = 0; j < last.size(); ++j)
        if (!seen[j] && lastBounds_[j].w > 0)
            rects.push_back(lastBounds_[j]);
    return true;
}

void DamageTracker::mergeBoxes(std::vector<PixelBox>& boxes, const PixelBox& screen)
{
    for (PixelBox& b : boxes)
        b = b.clippedTo(screen);
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [](const PixelBox& b) { return b.w <= 0 || b.h <= 0; }),
                boxes.end());
    // Join boxes that overlap or whose union wastes little, until none can be joined.
    bool joined = true;
    // A joined box may now reach one it missed before, so the search starts over after each join.
    // Every join removes a box, which ends the loop.
    while (joined) {
        joined = false;
        for (std::size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelBox u = boxes[i].united(boxes[j]);
                // Two 10 by 10 boxes in a row with a gap of 20 have a 40 by 10 union: 400 - 200 =
                // 200 wasted pixels, few enough to join.
                const long waste = u.area() - boxes[i].area() - boxes[j].area();
                if (boxes[i].intersects(boxes[j]) || waste < 64L * 64) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
}

void DamageTracker::remember(const DrawList& list, const std::vector<PixelBox>& bounds)
{
    remembered_ = true;
    last_.take(list);
    lastBounds_.assign(list.size(), PixelBox{});
    for (std::size_t i = 0; i < list.size() && i < bounds.size(); ++i)
        lastBounds_[i] = bounds[i];
}

bool DamageTracker::unchanged(const DrawList& list) const
{
    return remembered_ && last_.sameLook(list);
}

} // namespace platform::sdl
