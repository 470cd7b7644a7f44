#pragma once

#include "platform/core/geometry.h"

#include <memory>
#include <string>

namespace platform {

// A picture known by its file name. The backend that loaded it keeps whatever it needs to draw
// it in `native` (a decoded surface, a GPU texture); the headless backend keeps nothing.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    // True when the file was missing or could not be read: a visible stand-in is drawn.
    bool placeholder = false;
    std::shared_ptr<void> native;
};

// A rectangle of a picture, in the picture's pixels with the origin at its top-left corner
// (as image files store them): (0, 0, 104, 77) is the top-left 104 x 77 of the file.
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect rect;

    const std::string& pictureName() const;
    explicit operator bool() const { return texture != nullptr; }
};

// Loads a picture through the texture cache; the rectangle defaults to the whole picture.
SpriteFrame makeFrame(const std::string& picture);
SpriteFrame makeFrame(const std::string& picture, Rect rect);

} // namespace platform
