#pragma once

#include "platform/core/node.h"
#include "platform/core/texture.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Button;
using ButtonHandler = std::function<void(Button*)>;

// An image button: a normal and a pressed picture and a handler. It shows the pressed face
// while a touch that began on it is held over it and calls the handler when that touch is
// released over it. Buttons work only as children of a Menu.
class Button : public Node {
public:
    Button();
    static std::unique_ptr<Button> create(const std::string& normal, const std::string& pressed,
                                          ButtonHandler handler);
    void setHandler(ButtonHandler handler) { handler_ = std::move(handler); }
    void setPictures(const std::string& normal, const std::string& pressed);
    bool isPressed() const { return pressed_; }
    const std::string& normalPicture() const;
    const std::string& pressedPicture() const;
    // Runs the handler as a release over the button would.
    void activate();

    void setPressed(bool p) { pressed_ = p; }
    // A button that does nothing by itself (a plate under others) takes no keyboard focus.
    void setFocusable(bool f) { focusable_ = f; }
    bool focusable() const { return focusable_; }
    void draw(DrawList& list, const Transform& world, float opacity) const override;

private:
    SpriteFrame normal_;
    SpriteFrame pressed_face_;
    ButtonHandler handler_;
    bool pressed_ = false;
    bool focusable_ = true;
};

// Holds buttons. A touch that begins on a visible button of a visible menu belongs to that
// button and reaches no layer's touch hooks, at began or later. Menus are tested topmost
// first (z-order, then order of arrival); hidden buttons take nothing.
class Menu : public Node {
public:
    Menu();
    static std::unique_ptr<Menu> create();
    Button* addButton(std::unique_ptr<Button> button, int z = 0);
};

} // namespace platform
