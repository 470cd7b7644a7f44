#pragma once

#include "platform/core/node.h"
#include "platform/core/texture.h"

#include <memory>
#include <string>

namespace platform {

// A node that shows a picture or a rectangle of one. Its content size is the rectangle's size.
class Sprite : public Node {
public:
    Sprite();
    static std::unique_ptr<Sprite> create(const std::string& picture);
    static std::unique_ptr<Sprite> create(const SpriteFrame& frame);
    // No picture yet: draws nothing until one is set.
    static std::unique_ptr<Sprite> createEmpty();

    void setPicture(const std::string& picture);
    void setFrame(const SpriteFrame& frame);
    const SpriteFrame& frame() const { return frame_; }
    // File name of the picture shown, or "" for an empty sprite.
    const std::string& pictureName() const;
    void setColor(Color c) { color_ = c; }
    Color color() const { return color_; }

    void draw(DrawList& list, const Transform& world, float opacity) const override;

private:
    SpriteFrame frame_;
    Color color_;
};

} // namespace platform
