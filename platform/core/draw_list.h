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

} // namespace platform
