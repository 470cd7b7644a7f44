/*
 * Both create overloads and setPicture end in setFrame, which keeps the frame and the content size
 * in step; draw then turns the frame into a single draw item.
 */
#include "platform/core/sprite.h"

#include "platform/core/draw_list.h"

namespace platform {

Sprite::Sprite()
{
    setAnchor({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create(const std::string& picture)
{
    auto sprite = std::make_unique<Sprite>();
    sprite->setPicture(picture);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::create(const SpriteFrame& frame)
{
    auto sprite = std::make_unique<Sprite>();
    sprite->setFrame(frame);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createEmpty()
{
    return std::make_unique<Sprite>();
}

void Sprite::setPicture(const std::string& picture)
{
    setFrame(makeFrame(picture));
}

void Sprite::setFrame(const SpriteFrame& frame)
{
    frame_ = frame;
    // Overwrites any size set before: a 40 x 20 rectangle of a larger picture makes a 40 x 20
    // node.
    setContentSize({frame.rect.width, frame.rect.height});
}

const std::string& Sprite::pictureName() const
{
    return frame_.pictureName();
}

void Sprite::draw(DrawList& list, const Transform& world, float opacity) const
{
    // Only this node is skipped; drawNode in the stage still walks its children.
    if (!frame_.texture) {
        return;
    }
    DrawItem& item = list.add();
    item.kind = DrawItem::Kind::Sprite;
    item.node = this;
    // A bare pointer, so the item does not itself keep the texture alive.
    item.texture = frame_.texture.get();
    item.source = frame_.rect;
    item.world = world;
    // Starts at 0, 0 because the rectangle's offset within the picture matters only to the source.
    item.worldRect = world.applyToRect({0, 0, frame_.rect.width, frame_.rect.height});
    item.flipX = flipX();
    item.opacity = opacity;
    item.z = zOrder();
    item.color = color_;
}

} // namespace platform
