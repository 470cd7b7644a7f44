#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The keys the game listens to. A gamepad's buttons arrive as the keys they stand for (A is
// Enter, B is Escape, Start is P, Back is O, Y is H, the shoulders page), so the game, a
// recording and a replay know one kind of input only.
enum class Key {
    Up,
    Down,
    Left,
    Right,
    Enter,
    Space,
    Escape,
    Tab,
    PageUp,
    PageDown,
    F1,
    F11,
    A,
    D,
    H,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    W,
};

struct KeyPress {
    Key key = Key::Escape;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    bool operator==(const KeyPress&) const = default;
    bool plain() const { return !shift && !ctrl && !alt; }
};

// "up", "shift+tab", "ctrl+q", "f1", "m": lower case, modifiers first and joined by '+'.
std::string keyName(const KeyPress& press);
std::optional<KeyPress> parseKeyName(std::string_view name);

// Arrow keys and W A S D as a step on a grid (x right, y up); false for any other key.
bool keyDirection(Key key, int& dx, int& dy);

// A stick as the arrow keys: a press once it leans past about half way, and only again after
// it has come back near the middle, so that a held lean and its wobble are one press. The two
// axes lean each on their own. Each backend turns its own axis values into a lean.
class StickToArrows {
public:
    // `lean`: -1 to 1, right and down positive. Returns the arrow to press, if any.
    std::optional<KeyPress> axis(bool horizontal, double lean);

private:
    bool leaningX_ = false;
    bool leaningY_ = false;
};

} // namespace platform
