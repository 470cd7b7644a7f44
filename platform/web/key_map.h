#pragma once

#include "platform/core/keys.h"

#include <optional>
#include <string_view>

namespace platform::web {

// A browser key (a KeyboardEvent's `key`: "ArrowUp", "Enter", " ", "p", "P") with its
// modifiers as one of the game's keys, or nothing for a key the game does not listen to.
// Letters are read as typed, as the desktop reads them: the key that prints W is W.
std::optional<KeyPress> keyFromBrowser(std::string_view key, bool shift, bool ctrl, bool alt);

} // namespace platform::web
