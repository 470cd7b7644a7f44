#pragma once

#include "platform/core/geometry.h"
#include "platform/core/node.h"
#include "shell/scaling.h"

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

// Pictures drawn for the design space are stretched to the screen by the two factors.
inline void stretch(platform::Node* node)
{
    node->setScale(getScaleValX(), getScaleValY());
}

} // namespace layout
