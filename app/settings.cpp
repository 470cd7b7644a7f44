/*
 * Keeps the player's settings in a small text file of NAME = VALUE lines under [shoal].
 * readSettings() checks the file and its size and hands the text to parseSettings();
 * writeSettings() takes its text from formatSettings(), so those two must agree on names and
 * values. Reading is all or nothing: one bad line gives the defaults for everything. Each function
 * that takes `problem` clears it first, so an empty string afterwards means that there was nothing
 * to report.
 */
#include "app/settings.h"

#include "app/run/parse.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace shoal {

namespace {

// Larger than any settings file this game writes: anything bigger is not ours.
constexpr std::size_t kMostBytes = 4096;

std::string trim(const std::string& s)
{
    // The carriage return is in the set so that files with Windows line ends parse too; getline()
    // has already taken the newline.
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
    // An XDG_CONFIG_HOME that is empty or not an absolute path is ignored and leads here; without
    // a usable HOME the path is relative to the current folder.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/shoal/settings.ini";
    return "./shoal/settings.ini";
}

Settings parseSettings(const std::string& text, std::string& problem)
{
    problem.clear();
    Settings out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool section = false;
    // Returns fresh defaults, not `out`, so values read before the bad line are dropped. `number`
    // is captured by reference and names the line being read.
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
        // Splits at the first '=', so "sound = on = off" has the value "on = off" and is refused.
        // Another section header has no '=' and fails here as well. A name given twice keeps its
        // last value.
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
    // A size is written only when both halves are known, since the parser takes them as one value.
    if (s.width && s.height)
        out += "window = " + std::to_string(*s.width) + "x" + std::to_string(*s.height) + "\n";
    return out;
}

Settings readSettings(const std::string& path, std::string& problem)
{
    problem.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return {};
    // Refused before it is opened, because opening a pipe, for example, could wait without end.
    if (!fs::is_regular_file(status)) {
        problem = path + " is not a file; using the default settings";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    // One byte more than the limit, to tell a full file from one that is too long: 4096 bytes
    // pass, 4097 do not.
    std::string text(kMostBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets both the fail and the end-of-file flag, which is the
    // normal case. Failure without end of file means that it could not be opened or read.
    if (in.bad() || (!in && !in.eof())) {
        problem = "cannot read " + path + "; using the default settings";
        return {};
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMostBytes) {
        problem = path + " is too large to be a settings file; using the default settings";
        return {};
    }
    std::string why;
    Settings s = parseSettings(text, why);
    if (!why.empty())
        problem = path + ": " + why + "; using the default settings";
    return s;
}

bool writeSettings(const std::string& path, const Settings& settings, std::string& problem)
{
    namespace fs = std::filesystem;
    problem.clear();
    const fs::path target(path);
    std::error_code ec;
    // The result is not looked at here: if the folder is missing, mkstemp() fails and gives the
    // reason.
    fs::create_directories(target.parent_path(), ec);
    // In the same folder as the target, because rename() cannot move a file to another file
    // system.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        problem = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](int error) {
        problem = "cannot write " + path + ": " + std::strerror(error);
        ::unlink(temp.c_str());
        return false;
    };
    const std::string text = formatSettings(settings);
    // mkstemp() makes the file readable by its owner only; this gives it the usual mode of a
    // settings file.
    if (fchmod(fd, 0644) != 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    // write() may take only part of the text: if 50 of 80 bytes went out, the next round sends the
    // 30 from offset 50.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so EIO stands in for it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return fail(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // The contents must be on disk before the rename, or a crash could leave the new name on an
    // empty file.
    if (fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (::close(fd) != 0)
        return fail(errno);
    if (std::rename(temp.c_str(), path.c_str()) != 0)
        return fail(errno);
    // The rename itself is on disk once the folder is synced.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so a folder that cannot be opened or synced does not make
    // the call fail.
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace shoal
