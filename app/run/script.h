#pragma once

#include "platform/core/keys.h"

#include "app/run/parse.h"

#include <optional>
#include <string>
#include <vector>

namespace shoal {

enum class ScriptVerb {
    Down,
    Move,
    Up,
    Cancel,
    Tap,
    Drag,
    Cell,
    Swap,
    Background,
    Foreground,
    Key,
    Focus,
    Hint, // the game screen shows one possible move, as the H key does
    Dump,
    Quit,
};

enum class SwapDirection { Left, Right, Up, Down };

// One line of a script. Only the fields of its verb are meaningful.
struct ScriptEvent {
    double time = 0; // game seconds from the start
    ScriptVerb verb = ScriptVerb::Quit;
    float x1 = 0, y1 = 0; // down, move, up, cancel, tap, and the start of a drag
    float x2 = 0, y2 = 0; // the end of a drag
    int row = 0, col = 0; // cell, swap
    SwapDirection direction = SwapDirection::Left;
    platform::KeyPress key; // key
    bool gained = false;    // focus
    std::string file;       // dump
    int line = 0;           // 1-based, for messages
};

struct Script {
    std::vector<ScriptEvent> events; // in file order, times never decreasing
    // From the header comments a recording starts with ("# seed N", "# size WxH"); a run uses
    // them when it is not told otherwise.
    std::optional<long> seed;
    std::optional<ScreenSize> size;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Reads a whole script. On the first malformed line, unknown verb or time that goes backwards
// it gives up and reports that line; a script is run whole or not at all.
bool parseScript(const std::string& text, Script& out, ScriptError& error);

} // namespace shoal
