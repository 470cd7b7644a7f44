#pragma once

#include "app/setting_table.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shoal {

// What the desktop game keeps between runs, apart from the progress: the two switches, the
// fullscreen choice and the window's size. A newer build may know more than this one: what this
// one cannot read is kept and written back, so an older build never loses a newer one's
// settings.
struct Settings {
    bool sound = setting("sound").fallback == "on";
    bool music = setting("music").fallback == "on";
    bool fullscreen = setting("fullscreen").fallback == "on";
    std::optional<int> width; // the window's size in points when it was last resized
    std::optional<int> height;

    // Keys of ours whose value this build cannot read (a newer range or word), with the text as
    // it was: the setting keeps its default, and the text is written back while it does.
    std::map<std::string, std::string> unread;
    // Lines of [shoal] with keys this build does not know, and the lines of other sections
    // (headers included), as they were, in the file's order.
    std::vector<std::string> otherKeys;
    std::vector<std::string> otherSections;

    bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/shoal/settings.ini (when absolute), else ~/.config/shoal/settings.ini with
// the home folder of platform::homeDir(); empty when there is none (nothing is kept then).
std::string settingsPath();

// Reads the file; a missing file gives the defaults quietly (the first start), an unreadable
// or damaged one the defaults and `problem` set to one line that says why. Unknown keys and
// values out of a key's range are not damage (see Settings); a file that is not ours is: not
// text in sections of NAME = VALUE lines, or too large. An unreadable file
// is left as it is (no write replaces it); a damaged one is set aside as settings.ini.bad.
Settings readSettings(const std::string& path, std::string& problem);
Settings parseSettings(const std::string& text, std::string& problem);
std::string formatSettings(const Settings& settings);

// The whole file anew, as platform::writeKeptFile writes it: a crash leaves the old file or the
// new one, a link is written through, a file the player made read-only or unreadable is kept.
// False, with `problem`, when it could not be written.
bool writeSettings(const std::string& path, const Settings& settings, std::string& problem);

} // namespace shoal
