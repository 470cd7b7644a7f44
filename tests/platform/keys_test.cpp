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

// Each case is one stick's samples in order. A lean presses once, at about half way, and holds
// until it is back under a quarter: a sample between the two changes nothing, and a swing to the
// other side that never comes near the middle is still the same lean.
TEST(StickToArrows, PressesOncePerLeanAndLetsGoOnlyNearTheMiddle)
{
    struct Sample {
        bool horizontal;
        double lean;
        std::optional<Key> press;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"short of half way presses nothing",
         {{true, 0.48, std::nullopt}, {true, -0.48, std::nullopt}, {false, 0.3, std::nullopt}}},
        {"half way presses, and holding it does not again",
         {{true, 0.49, Key::Right}, {true, 1.0, std::nullopt}, {true, 0.6, std::nullopt}}},
        {"a wobble back above a quarter is the same lean",
         {{false, -0.5, Key::Up}, {false, -0.25, std::nullopt}, {false, -0.9, std::nullopt}}},
        {"back under a quarter lets go: the next lean presses",
         {{false, 0.5, Key::Down}, {false, 0.24, std::nullopt}, {false, 0.5, Key::Down}}},
        {"a swing across the middle between samples is no new press",
         {{true, -1.0, Key::Left},
          {true, 1.0, std::nullopt},
          {true, 0.0, std::nullopt},
          {true, 1.0, Key::Right}}},
        {"the other way after the middle",
         {{true, 0.7, Key::Right}, {true, 0.1, std::nullopt}, {true, -0.7, Key::Left}}},
        {"the axes lean each on their own",
         {{true, 0.8, Key::Right},
          {false, 0.8, Key::Down},
          {false, 0.0, std::nullopt},
          {true, 0.8, std::nullopt},
          {false, -0.8, Key::Up}}},
    };
    for (const Case& c : cases) {
        platform::StickToArrows stick;
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            const Sample& s = c.samples[i];
            const auto got = stick.axis(s.horizontal, s.lean);
            EXPECT_EQ(got ? std::optional(got->key) : std::nullopt, s.press)
                << c.name << ", sample " << i;
            if (got) {
                EXPECT_TRUE(got->plain()) << c.name << ", sample " << i;
            }
        }
    }
}

} // namespace
