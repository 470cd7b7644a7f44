#include "app/settings.h"

#include "app/run/parse.h"
#include "platform/core/storage.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace shoal {

namespace {

// Larger than any settings file this game writes: anything bigger is not ours.
constexpr std::size_t kMostBytes = 4096;

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::optional<bool> readSwitch(const std::string& v)
{
    if (v == "on")
        return true;
    if (v == "off")
        return false;
    return std::nullopt;
}

const char* switchText(bool on)
{
    return on ? "on" : "off";
}

} // namespace

std::string settingsPath()
{
    // Each way returns a string built whole: assigning a literal to `base` made GCC 12 at -O3
    // warn a false -Wrestrict inside std::string.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/shoal/settings.ini";
    if (const std::string home = platform::homeDir(); !home.empty())
        return home + "/.config/shoal/settings.ini";
    return "";
}

Settings parseSettings(const std::string& text, std::string& problem)
{
    problem.clear();
    Settings out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool section = false;
    auto fail = [&](const std::string& why) {
        problem = "line " + std::to_string(number) + ": " + why;
        return Settings{};
    };
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line == "[shoal]") {
            section = true;
            continue;
        }
        if (!section)
            return fail("expected [shoal] first");
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return fail("expected NAME = VALUE");
        const std::string name = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (name == "sound" || name == "music" || name == "fullscreen") {
            const auto on = readSwitch(value);
            if (!on)
                return fail(name + " must be on or off");
            (name == "sound" ? out.sound : name == "music" ? out.music : out.fullscreen) = *on;
        } else if (name == "window") {
            const auto size = parseScreenSize(value);
            if (!size)
                return fail("window must be WxH within the screen size limits");
            out.width = size->width;
            out.height = size->height;
        } else {
            return fail("unknown setting '" + printable(name) + "'");
        }
    }
    return out;
}

std::string formatSettings(const Settings& s)
{
    std::string out = "# Shoal's settings, written by the game.\n[shoal]\n";
    out += std::string("sound = ") + switchText(s.sound) + "\n";
    out += std::string("music = ") + switchText(s.music) + "\n";
    out += std::string("fullscreen = ") + switchText(s.fullscreen) + "\n";
    if (s.width && s.height)
        out += "window = " + std::to_string(*s.width) + "x" + std::to_string(*s.height) + "\n";
    return out;
}

Settings readSettings(const std::string& path, std::string& problem)
{
    problem.clear();
    // Saves of a copy of the game killed halfway leave their temporary file beside it.
    platform::removeStaleTemporaries(path);
    const platform::ReadResult read = platform::readKeptFile(path, kMostBytes);
    if (read.status == platform::ReadStatus::Missing)
        return {};
    if (read.status == platform::ReadStatus::Unusable) {
        // Writes leave such a file alone, so the player's settings in it are never lost.
        problem = "cannot read " + path + " (" + read.why +
                  "); using the default settings and leaving the file as it is";
        return {};
    }
    std::string why = read.why;
    Settings s;
    if (read.status == platform::ReadStatus::Ok)
        s = parseSettings(read.bytes, why);
    if (why.empty())
        return s;
    // The next save would write over it: the damaged file goes aside first, for the player
    // to mend or delete.
    std::string asideWhy;
    const std::string aside = platform::setAsideKeptFile(path, asideWhy);
    problem = path + ": " + why + "; using the default settings" +
              (aside.empty() ? " (cannot set it aside: " + asideWhy + ")" : ", kept as " + aside);
    return {};
}

bool writeSettings(const std::string& path, const Settings& settings, std::string& problem)
{
    problem.clear();
    if (path.empty()) {
        problem = "no home folder (HOME unset, no account entry): the settings are not saved";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string why;
    if (!platform::writeKeptFile(path, formatSettings(settings), why)) {
        problem = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

} // namespace shoal
