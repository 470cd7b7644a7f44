#pragma once

// Every setting a player can give the game, declared once: the command line's options, the
// settings file's keys and the page address's parameters are all made from this table, so a
// setting cannot take one range on the command line and another in the file.

#include "app/run/parse.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace shoal {

enum class SettingKind {
    Switch, // on or off, in the file
    Flag,   // there or not: a command-line flag, a bare query parameter
    Whole,  // a whole number from `lo` to `hi`
    Size,   // WxH, both sides from kMinScreenSide to kMaxScreenSide
    Text,   // a name that is not empty
    Choice, // one of the words in `choices`, split by '|'
};

struct Setting {
    std::string_view name; // the key in settings.ini
    SettingKind kind;
    std::string_view fallback = {}; // the default as the file spells it; empty: none
    long long lo = 0, hi = 0;
    std::string_view choices = {};
    bool saved = false;                // kept in settings.ini
    std::string_view flag = {};        // on the command line of the windowed game
    std::string_view environment = {}; // read when the command line does not say
    std::string_view query = {};       // in the page's address
    std::string_view typeName = {};    // what --help shows after the flag
    std::string_view help = {};
};

// clang-format off
// The file lists the saved ones in this order and --help the ones with a flag.
inline constexpr std::array kSettings{
    Setting{.name = "sound", .kind = SettingKind::Switch, .fallback = "on", .saved = true},
    Setting{.name = "music", .kind = SettingKind::Switch, .fallback = "on", .saved = true},
    Setting{.name = "size", .kind = SettingKind::Size, .flag = "--size", .typeName = "WxH",
            .help = "the game's screen and first window size in points (default: the size the "
                    "window had last time, else the largest 9:16 that fits the display)"},
    Setting{.name = "fullscreen", .kind = SettingKind::Switch, .fallback = "off", .saved = true,
            .flag = "--fullscreen",
            .help = "start in desktop fullscreen (F11 or Alt+Enter switch it at any time)"},
    // The window's size when it was last resized; --size is what the player asks for instead.
    Setting{.name = "window", .kind = SettingKind::Size, .saved = true},
    Setting{.name = "assets", .kind = SettingKind::Text, .flag = "--assets",
            .environment = "SHOAL_ASSETS_DIR", .typeName = "DIR",
            .help = "where pictures, sounds and the font are read"},
    Setting{.name = "data-dir", .kind = SettingKind::Text, .flag = "--data-dir",
            .environment = "SHOAL_DATA_DIR", .typeName = "DIR",
            .help = "where the progress file lives"},
    Setting{.name = "mute", .kind = SettingKind::Flag, .flag = "--mute", .query = "mute",
            .help = "no sound at all (no sound device is opened)"},
    Setting{.name = "seed", .kind = SettingKind::Whole, .lo = 0, .hi = kMaxSeed, .flag = "--seed",
            .query = "seed", .typeName = "N",
            .help = "seed of the game's generator (default: the clock)"},
    Setting{.name = "renderer", .kind = SettingKind::Choice, .fallback = "auto",
            .choices = "auto|accelerated|software", .flag = "--renderer",
            .environment = "SHOAL_RENDERER",
            .help = "how frames are drawn (default: SHOAL_RENDERER, else auto)"},
    Setting{.name = "lang", .kind = SettingKind::Text, .flag = "--lang", .query = "lang",
            .typeName = "LANG",
            .help = "language of the words in the pictures, e.g. de or pt_BR (default: the "
                    "locale)"},
};
// clang-format on

// The table's entry of that name; a name not in it fails to compile where it is constant.
constexpr const Setting& setting(std::string_view name)
{
    for (const Setting& s : kSettings)
        if (s.name == name)
            return s;
    throw "no such setting";
}

using SettingValue = std::variant<bool, long long, ScreenSize, std::string>;

// The value a text gives, read strictly (app/run/parse.h), or nothing when it is not one. A
// switch reads "on" and "off", a flag any text (its presence is what counts).
std::optional<SettingValue> readSetting(const Setting& setting, std::string_view text);
// The text that reads back to the value, as the file spells it.
std::string settingText(const Setting& setting, const SettingValue& value);
// What the setting accepts, for a message: "a whole number from 0 to 4294967295".
std::string settingWants(const Setting& setting);
// The setting's environment variable read as the setting: nothing when it is unset, empty or
// not a value of it.
std::optional<SettingValue> settingFromEnvironment(const Setting& setting);

} // namespace shoal
