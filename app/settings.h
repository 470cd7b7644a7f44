#pragma once

#include <optional>
#include <string>

namespace shoal {

// What the desktop game keeps between runs, apart from the progress: the two switches, the
// fullscreen choice and the window's size.
struct Settings {
    bool sound = true;
    bool music = true;
    bool fullscreen = false;
    std::optional<int> width; // the window's size in points when it was last resized
    std::optional<int> height;

    bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/shoal/settings.ini (when absolute), else ~/.config/shoal/settings.ini with
// the home folder of platform::homeDir(); empty when there is none (nothing is kept then).
std::string settingsPath();

// Reads the file; a missing file gives the defaults quietly (the first start), an unreadable
// or damaged one the defaults and `problem` set to one line that says why. An unreadable file
// is left as it is (no write replaces it); a damaged one is set aside as settings.ini.bad.
Settings readSettings(const std::string& path, std::string& problem);
Settings parseSettings(const std::string& text, std::string& problem);
std::string formatSettings(const Settings& settings);

// The whole file anew, as platform::writeKeptFile writes it: a crash leaves the old file or the
// new one, a link is written through, a file the player made read-only or unreadable is kept.
// False, with `problem`, when it could not be written.
bool writeSettings(const std::string& path, const Settings& settings, std::string& problem);

} // namespace shoal
