#pragma once

#include "platform/core/geometry.h"
#include "platform/core/texture.h"

#include <string>
#include <vector>

namespace platform {

class Node;
struct Particle;

// What is on screen, as plain data in drawing order: renderers draw it, tests read it.
struct DrawItem {
    enum class Kind { Sprite, Label, Bar, Particles };
    Kind kind = Kind::Sprite;
    const Node* node = nullptr;
    // Sprite, bar (picture cropped to `source`) and particles (each particle's picture).
    const Texture* texture = nullptr;
    Rect source; // in the picture's pixels, origin top-left
    // Maps the local rectangle (0, 0, source.width, source.height) to screen points; for a
    // label, its content rectangle; for particles, the emitter's own space.
    Transform world;
    Rect worldRect; // axis-aligned bounds on screen
    bool flipX = false;
    float opacity = 1;
    int z = 0; // the node's own z-order among its siblings
    Color color;
    // Label.
    const std::string* text = nullptr;
    const std::string* font = nullptr;
    float fontSize = 0;
    unsigned textRevision = 0;
    // Particles.
    const Particle* particles = nullptr;
    std::size_t particleCount = 0;
    bool additive = false;

    // Picture name, label text or "" as a readable name for tests and dumps.
    const std::string& label() const;
};

class DrawList {
public:
    void clear() { items_.clear(); }
    void reserve(std::size_t n) { items_.reserve(n); }
    DrawItem& add() { return items_.emplace_back(); }
    const std::vector<DrawItem>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<DrawItem> items_;
};

// Enough of a drawn item to tell whether a later frame draws it the same: what a renderer keeps
// of the frame it drew last, so that a frame that looks the same need not be drawn again.
struct RememberedItem {
    DrawItem::Kind kind = DrawItem::Kind::Sprite;
    const Node* node = nullptr;
    const Texture* texture = nullptr;
    const void* native = nullptr; // the backend's pixels of the texture
    Rect source;
    Transform world;
    bool flipX = false;
    float opacity = 1;
    Color color;
    // A label's revision tells a new text of the same label; the text itself tells a new label
    // made where a freed one was, whose count starts again.
    unsigned textRevision = 0;
    std::string text;
    std::size_t particleCount = 0;

    // Takes `item` as it is now, keeping the text's room from before.
    void take(const DrawItem& item);
    // True when `item` draws exactly what was taken; never while there are particles, which
    // move every frame they are alive.
    bool sameLook(const DrawItem& item) const;
};

// A whole frame's items as remembered, in drawing order.
class RememberedFrame {
public:
    // Takes every item of `list`, keeping the room of the frame before.
    void take(const DrawList& list);
    // True when `list` draws exactly what was taken, item for item.
    bool sameLook(const DrawList& list) const;
    const std::vector<RememberedItem>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<RememberedItem> items_;
};

} // namespace platform
