/*
 * Builds sprite frames from pictures fetched through the stage's texture cache, either whole or
 * cut to a rectangle.
 */
#include "platform/core/texture.h"

#include "platform/core/stage.h"

namespace platform {

const std::string& SpriteFrame::pictureName() const
{
    // A static empty string, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    return texture != nullptr ? texture->name : kNone;
}

SpriteFrame makeFrame(const std::string& picture)
{
    SpriteFrame frame;
    frame.texture = Stage::get().textures().get(picture);
    frame.rect = {0, 0, static_cast<float>(frame.texture->width),
                  static_cast<float>(frame.texture->height)};
    return frame;
}

SpriteFrame makeFrame(const std::string& picture, Rect rect)
{
    SpriteFrame frame;
    frame.texture = Stage::get().textures().get(picture);
    frame.rect = rect;
    return frame;
}

} // namespace platform
