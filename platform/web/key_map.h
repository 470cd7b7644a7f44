#pragma once

#include "platform/core/keys.h"

#include <optional>
#include <string_view>

namespace platform::web {

// A browser key (a KeyboardEvent's `key`: "ArrowUp", "Enter", " ", "p", "P") with its
// modifiers as one of the game's keys, or nothing for a key the game does not listen to.
// Letters are read as typed, as the desktop reads them: the key that prints W is W.
std::optional<KeyPress> keyFromBrowser(std::string_view key, bool shift, bool ctrl, bool alt);

// A gamepad button in the browser's standard layout as the key it stands for, as on the
// desktop (platform/core/key_table.h).
std::optional<KeyPress> keyFromPadButton(int button);

} // namespace platform::web
