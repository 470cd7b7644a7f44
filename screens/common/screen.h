#pragma once

#include "platform/core/node.h"

#include <vector>

class OptionsOverlay;

// Every screen is a full-screen layer whose touches, keys and window focus arrive at these
// hooks, wired once here: a screen overrides what it answers and never routes input by hand.
class Screen : public platform::Layer {
public:
    Screen();

    virtual void onTouchesBegan(const std::vector<platform::Touch>&) {}
    virtual void onTouchesMoved(const std::vector<platform::Touch>&) {}
    virtual void onTouchesEnded(const std::vector<platform::Touch>&) {}
    // A touch the system took away.
    virtual void onTouchesCancelled(const std::vector<platform::Touch>&) {}
    // True when the key was used; a key no screen uses goes to the focus ring over the buttons.
    virtual bool onKey(const platform::KeyPress&) { return false; }
    // The window lost (false) or got back (true) the player's attention.
    virtual void onFocus(bool /*gained*/) {}

    // The options drawer and help the screen carries, if it carries them.
    virtual OptionsOverlay* options() { return nullptr; }
    virtual const OptionsOverlay* options() const { return nullptr; }
};
