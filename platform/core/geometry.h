#pragma once

#include <cstdint>

namespace platform {

// Points in the game's space: x to the right, y up, origin at the bottom-left of the screen.
struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Size {
    float width = 0;
    float height = 0;

    friend bool operator==(Size a, Size b) = default;
};

struct Rect {
    float x = 0; // left
    float y = 0; // bottom
    float width = 0;
    float height = 0;

    float minX() const { return x; }
    float minY() const { return y; }
    float maxX() const { return x + width; }
    float maxY() const { return y + height; }
    // Edges included, so a touch on the border of a button still hits it.
    bool contains(Vec2 p) const
    {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }

    friend bool operator==(Rect a, Rect b) = default;
};

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    friend bool operator==(Color a, Color b) = default;
};

// Affine map  x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o) applies o first, then this.
    Transform operator*(const Transform& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Transform inverse() const;
    // Axis-aligned bounds of a local rectangle after the map.
    Rect applyToRect(const Rect& r) const;
};

} // namespace platform
