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

} // namespace layout
