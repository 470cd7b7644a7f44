/*
 * Turns browser key names and gamepad button numbers into key presses by searching two tables from
 * the top; the first matching row wins, and no match gives nothing.
 */
#include "platform/web/key_map.h"

#include "platform/core/key_table.h"

#include <cctype>

namespace platform::web {

std::optional<KeyPress> keyFromBrowser(std::string_view key, bool shift, bool ctrl, bool alt)
{
    // A letter is the same key in either case (Shift, Caps Lock).
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        // Only one-byte names ignore case: "P" equals "p", but "enter" does not equal "Enter".
        if (a.size() != 1)
            return a == b;
        // tolower is undefined for negative values, which a plain char may hold.
        return std::tolower(static_cast<unsigned char>(a[0])) ==
               std::tolower(static_cast<unsigned char>(b[0]));
    };
    for (const KeyNames& row : kKeyNames) {
        for (std::string_view name : row.browser) {
            // Without the empty check, an empty key would match an empty table entry.
            if (!name.empty() && same(key, name)) {
                KeyPress press;
                press.key = row.key;
                press.shift = shift;
                press.ctrl = ctrl;
                press.alt = alt;
                return press;
            }
        }
    }
    return std::nullopt;
}

std::optional<KeyPress> keyFromPadButton(int button)
{
    for (const PadButton& row : kPadButtons) {
        if (row.browser == button) {
            KeyPress press;
            press.key = row.key;
            return press;
        }
    }
    return std::nullopt;
}

} // namespace platform::web
