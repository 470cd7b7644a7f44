#pragma once

#include "platform/core/geometry.h"

namespace platform {

// The game lays itself out once, for one canvas size; a window of any other shape shows that
// canvas scaled by one factor to fit, centred, with bars on the two sides left over. Every
// backend draws and maps pointers through the same fit, so a click lands where it is drawn.
struct CanvasFit {
    // The canvas's place in the window, in whole window units (pixels or points), y down.
    int x = 0, y = 0, width = 0, height = 0;
    // The window's size the fit was made for.
    int windowWidth = 0, windowHeight = 0;
    Size canvas;

    // The largest uniformly scaled copy of `canvas` that fits a window of `width` x `height`.
    static CanvasFit make(Size canvas, int width, int height);

    float scale() const { return canvas.width > 0 ? float(width) / canvas.width : 1.0f; }
    bool fillsWindow() const { return width == windowWidth && height == windowHeight; }
    // A window point (y down, in the units of the fit) to a canvas point (y up).
    Vec2 toCanvas(float windowX, float windowY) const;
};

} // namespace platform
