#pragma once

#include "platform/core/geometry.h"
#include "platform/core/node.h"
#include "platform/core/sprite.h"
#include "platform/core/texture.h"
#include "shell/scaling.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

// Places on the recorded screen, computed in double precision from its integer size.
namespace layout {

// A share of the screen: (a·W, b·H).
inline platform::Vec2 share(double a, double b)
{
    return {static_cast<float>(a * getScreenWidth()), static_cast<float>(b * getScreenHeight())};
}

// A point of the 640 x 1136 design space: (W·x/640, H·y/1136).
inline platform::Vec2 design(double x, double y)
{
    return {static_cast<float>(getScreenWidth() * x / 640.0),
            static_cast<float>(getScreenHeight() * y / 1136.0)};
}

// The same point through getScaleRateX/Y: W converted to float times x in single precision,
// then divided in double. The game screen places its design points this way.
inline platform::Vec2 designRate(float x, float y)
{
    return {getScaleRateX(x), getScaleRateY(y)};
}

// Pictures drawn for the design space are stretched to the screen by the two factors.
template <class N> N* stretch(N* node)
{
    node->setScale(getScaleValX(), getScaleValY());
    return node;
}

// Where a group of a screen's nodes lies: the 640 x 1136 design space mapped onto the screen.
// Tall screens use one frame for everything, the whole screen stretched by the two factors
// (through the functions above, so that every place keeps its exact rounding); wide screens
// place each group through a frame of its own, scaled the same both ways, so that a screen's
// arrangement is a table of frames rather than branches through its code.
struct DesignFrame {
    bool stretched = true;
    double originX = 0, originY = 0; // where design (0, 0) lies, when not stretched
    double unit = 1;                 // screen points per design unit, when not stretched

    static DesignFrame uniform(double originX, double originY, double unit)
    {
        return {false, originX, originY, unit};
    }

    platform::Vec2 design(double x, double y) const
    {
        if (stretched)
            return layout::design(x, y);
        return {static_cast<float>(originX + unit * x), static_cast<float>(originY + unit * y)};
    }
    platform::Vec2 designRate(float x, float y) const
    {
        return stretched ? layout::designRate(x, y) : design(x, y);
    }
    // A share of the frame: (a·640, b·1136) of the design space.
    platform::Vec2 share(double a, double b) const
    {
        return stretched ? layout::share(a, b) : design(a * 640, b * 1136);
    }
    // A length of the design space across, as getScaleRateX gives it on a tall screen.
    float rateX(float x) const
    {
        return stretched ? getScaleRateX(x) : static_cast<float>(unit * x);
    }
    // The screen the frame stands for and its lower-left corner: the whole screen when
    // stretched, else the 640 x 1136 design space at its unit.
    double width() const { return stretched ? getScreenWidth() : 640 * unit; }
    double height() const { return stretched ? getScreenHeight() : 1136 * unit; }
    double left() const { return stretched ? 0 : originX; }
    double bottom() const { return stretched ? 0 : originY; }
    float scaleX() const { return stretched ? getScaleValX() : static_cast<float>(unit); }
    float scaleY() const { return stretched ? getScaleValY() : static_cast<float>(unit); }
    template <class N> N* stretch(N* node) const
    {
        node->setScale(scaleX(), scaleY());
        return node;
    }
};

// The screen is wider than it is tall: the screens take their side-by-side arrangement.
inline bool wide()
{
    return getScreenWidth() > getScreenHeight();
}

// The whole screen covered by a design-space picture, kept in shape and centred.
inline DesignFrame cover()
{
    const double w = getScreenWidth(), h = getScreenHeight();
    const double unit = std::max(w / 640.0, h / 1136.0);
    return DesignFrame::uniform((w - 640 * unit) / 2, (h - 1136 * unit) / 2, unit);
}

// A tall picture covering the whole screen as cover() places it, cut to the rows that show:
// nothing of it off screen is drawn, nor copied at the screen's scale.
inline std::unique_ptr<platform::Sprite> coverSprite(const std::string& picture)
{
    platform::SpriteFrame frame = platform::makeFrame(picture);
    const double w = getScreenWidth(), h = getScreenHeight();
    const double pw = frame.rect.width, ph = frame.rect.height;
    if (pw > 0 && ph > 0 && w / h > pw / ph) {
        const double rows = std::max(1.0, std::floor(pw * h / w));
        frame.rect.y += static_cast<float>(std::floor((ph - rows) / 2));
        frame.rect.height = static_cast<float>(rows);
    }
    auto sprite = platform::Sprite::create(frame);
    sprite->setPosition(static_cast<float>(w / 2), static_cast<float>(h / 2));
    if (frame.rect.width > 0 && frame.rect.height > 0)
        sprite->setScale(static_cast<float>(w / frame.rect.width),
                         static_cast<float>(h / frame.rect.height));
    return sprite;
}

// The design space at the screen's full height, centred across.
inline DesignFrame column()
{
    const double w = getScreenWidth(), h = getScreenHeight();
    const double unit = h / 1136.0;
    return DesignFrame::uniform((w - 640 * unit) / 2, 0, unit);
}

// The same against the screen's right edge: where a drawer that slides in from the right lives.
inline DesignFrame rightColumn()
{
    const double w = getScreenWidth(), h = getScreenHeight();
    const double unit = h / 1136.0;
    return DesignFrame::uniform(w - 640 * unit, 0, unit);
}

// The frames of a menu screen: its backdrop, its content and its drawer. A tall screen
// stretches all three over itself; a wide one covers itself with the backdrop and keeps the
// content in shape in the middle, the drawer at the right edge.
struct MenuFrames {
    DesignFrame backdrop, content, drawer;
};

inline MenuFrames menuFrames()
{
    if (!wide())
        return {};
    return {cover(), column(), rightColumn()};
}

} // namespace layout
