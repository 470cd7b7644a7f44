#include "platform/core/geometry.h"

#include <algorithm>

namespace platform {

Transform Transform::inverse() const
{
    float det = a * d - b * c;
    if (det == 0) {
        // A node scaled to nothing has no inverse; mapping everything to its origin keeps
        // hit tests false instead of dividing by zero.
        return {0, 0, 0, 0, 0, 0};
    }
    float inv = 1.0f / det;
    Transform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Rect Transform::applyToRect(const Rect& r) const
{
    Vec2 p0 = apply({r.x, r.y});
    Vec2 p1 = apply({r.x + r.width, r.y});
    Vec2 p2 = apply({r.x, r.y + r.height});
    Vec2 p3 = apply({r.x + r.width, r.y + r.height});
    float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace platform
