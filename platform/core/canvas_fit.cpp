#include "platform/core/canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

CanvasFit CanvasFit::make(Size canvas, int width, int height)
{
    CanvasFit fit;
    fit.canvas = canvas;
    fit.windowWidth = width;
    fit.windowHeight = height;
    if (canvas.width <= 0 || canvas.height <= 0 || width <= 0 || height <= 0)
        return fit;
    const double k = std::min(double(width) / canvas.width, double(height) / canvas.height);
    // Rounded to whole units, the side that fits exactly keeps the window's own size.
    fit.width = std::clamp(static_cast<int>(std::lround(canvas.width * k)), 1, width);
    fit.height = std::clamp(static_cast<int>(std::lround(canvas.height * k)), 1, height);
    fit.x = (width - fit.width) / 2;
    fit.y = (height - fit.height) / 2;
    return fit;
}

Vec2 CanvasFit::toCanvas(float windowX, float windowY) const
{
    if (width <= 0 || height <= 0)
        return {};
    // The same arithmetic as the old whole-window stretch when the canvas fills the window, so
    // a recorded click replays to the very same float.
    return {(windowX - float(x)) * canvas.width / float(width),
            canvas.height - (windowY - float(y)) * canvas.height / float(height)};
}

} // namespace platform
