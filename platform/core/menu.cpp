#include "platform/core/menu.h"

#include "platform/core/draw_list.h"
#include "platform/core/internal.h"

namespace platform {

Button::Button()
{
    internal().kind = Internal::Kind::Button;
    setAnchor({0.5f, 0.5f});
}

std::unique_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       ButtonHandler handler)
{
    auto button = std::make_unique<Button>();
    button->setPictures(normal, pressed);
    button->setHandler(std::move(handler));
    return button;
}

void Button::setPictures(const std::string& normal, const std::string& pressed)
{
    normal_ = makeFrame(normal);
    pressed_face_ = makeFrame(pressed);
    setContentSize({normal_.rect.width, normal_.rect.height});
}

const std::string& Button::normalPicture() const
{
    return normal_.pictureName();
}

const std::string& Button::pressedPicture() const
{
    return pressed_face_.pictureName();
}

void Button::activate()
{
    // A copy, so a handler that replaces itself (or the scene) does not destroy the function
    // while it runs.
    ButtonHandler handler = handler_;
    if (handler) {
        handler(this);
    }
}

void Button::draw(DrawList& list, const Transform& world, float opacity) const
{
    const SpriteFrame& face = pressed_ && pressed_face_ ? pressed_face_ : normal_;
    if (!face.texture) {
        return;
    }
    // The pressed face is drawn in the normal face's box, so a smaller pressed picture sits at
    // the button's anchor instead of shifting.
    DrawItem& item = list.add();
    item.kind = DrawItem::Kind::Sprite;
    item.node = this;
    item.texture = face.texture.get();
    item.source = face.rect;
    Transform local = Transform::identity();
    local.tx = (normal_.rect.width - face.rect.width) * 0.5f;
    local.ty = (normal_.rect.height - face.rect.height) * 0.5f;
    item.world = world * local;
    item.worldRect = item.world.applyToRect({0, 0, face.rect.width, face.rect.height});
    item.flipX = flipX();
    item.opacity = opacity;
    item.z = zOrder();
}

Menu::Menu()
{
    internal().kind = Internal::Kind::Menu;
}

std::unique_ptr<Menu> Menu::create()
{
    return std::make_unique<Menu>();
}

Button* Menu::addButton(std::unique_ptr<Button> button, int z)
{
    return add(std::move(button), z);
}

} // namespace platform
