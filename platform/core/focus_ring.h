#pragma once

#include "platform/core/keys.h"

#include <memory>
#include <vector>

namespace platform {

class Button;
class DrawList;
class Node;
class Sprite;
struct Size;

// The keyboard's way to the buttons: one of the visible buttons on screen holds the focus, Tab
// and Shift+Tab walk them in reading order, the arrows go to the nearest one that way, Enter
// or Space presses it. The ring is drawn around the focused button from the first key until
// the next touch. A screen names its main button with focus(): Enter presses it at once, and the
// first Tab or arrow shows the ring there before the next one moves it.
class FocusRing {
public:
    FocusRing();
    ~FocusRing();

    // True when the key moved or pressed something.
    bool handle(Node& scene, Size screen, const KeyPress& press);
    void draw(Node& scene, Size screen, DrawList& out) const;
    // The button in focus, if it is still one of the scene's focusable buttons.
    Button* focused(Node& scene, Size screen) const;
    void forget() { focus(nullptr); }
    void focus(Button* button)
    {
        focused_ = button;
        shown_ = false;
    }
    // Forgets the focus unless it is one of `scene`'s buttons (a new screen named its own).
    void keepWithin(Node& scene);
    // Also lets go of the ring's picture (the texture cache is about to be emptied).
    void reset();

private:
    // The focusable buttons of `scene`, top row first, left to right.
    std::vector<Button*> candidates(Node& scene, Size screen) const;

    Button* focused_ = nullptr;
    bool shown_ = false;                   // a key has shown the ring on focused_ since it was set
    mutable std::unique_ptr<Sprite> ring_; // made on first use, outside any scene
};

} // namespace platform
