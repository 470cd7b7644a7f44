#include "platform/core/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Key;
using platform::KeyPress;

// Names are what recordings hold: every name reads back to the press it was written from, and
// anything else is refused rather than guessed.
TEST(KeyNames, ReadBackWhatTheyWriteAndRefuseTheRest)
{
    const std::vector<std::pair<std::string, KeyPress>> good = {
        {"up", {Key::Up}},
        {"shift+tab", {Key::Tab, true}},
        {"ctrl+q", {Key::Q, false, true}},
        {"alt+enter", {Key::Enter, false, false, true}},
        {"ctrl+alt+shift+pagedown", {Key::PageDown, true, true, true}},
        {"f1", {Key::F1}},
        {"s", {Key::S}},
    };
    for (const auto& [name, press] : good) {
        EXPECT_EQ(platform::parseKeyName(name), std::optional(press)) << name;
        EXPECT_EQ(platform::keyName(press), name);
    }
    for (const char* bad :
         {"", "Up", "shift+", "+up", "hyper+up", "up+shift", "f13", "shift+shift"})
        EXPECT_EQ(platform::parseKeyName(bad), std::nullopt) << bad;
}

} // namespace
