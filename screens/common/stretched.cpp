/*
 * Creates a sprite or button, hands it to its parent or menu, then sets it up through the returned
 * pointer, which callers may keep but do not own.
 */
#include "screens/common/stretched.h"

#include <utility>

platform::Sprite* addStretchedSprite(const layout::DesignFrame& frame, platform::Node* parent,
                                     const std::string& picture, platform::Vec2 place, int z,
                                     bool shown)
{
    platform::Sprite* sprite = parent->add(platform::Sprite::create(picture), z);
    // `place` is used as given, not mapped through `frame`, so the caller must convert design
    // coordinates first.
    sprite->setPosition(place);
    frame.stretch(sprite);
    sprite->setVisible(shown);
    return sprite;
}

platform::Button* addStretchedButton(const layout::DesignFrame& frame, platform::Menu* menu,
                                     const std::string& normal, const std::string& pressed,
                                     platform::ButtonHandler handler, platform::Vec2 place,
                                     bool shown, int z)
{
    // `handler` is this function's own copy, so moving it on spares a second copy of its captures.
    platform::Button* button =
        menu->addButton(platform::Button::create(normal, pressed, std::move(handler)), z);
    button->setPosition(place);
    frame.stretch(button);
    button->setVisible(shown);
    return button;
}
