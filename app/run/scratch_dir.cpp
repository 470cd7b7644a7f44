/*
 * Makes a private folder for one process's scratch data, removes it when its owner is destroyed,
 * and sweeps up folders left by runs that were killed. The process id in the folder's name links
 * the two halves: the constructor writes it, and the sweep parses it back to ask whether that
 * process still exists.
 */
#include "app/run/scratch_dir.h"

#include "app/run/parse.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace shoal {
namespace {

constexpr std::string_view kPrefix = "shoal-sim-";

// Signal 0 delivers nothing and just tests the target. An error other than ESRCH, such as EPERM
// for another user's process, still means that the process exists.
bool processExists(pid_t pid)
{
    return kill(pid, 0) == 0 || errno != ESRCH;
}

} // namespace

std::filesystem::path ScratchDataDir::defaultBase()
{
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path();
}

ScratchDataDir::ScratchDataDir() : ScratchDataDir(defaultBase()) {}

ScratchDataDir::ScratchDataDir(const std::filesystem::path& base)
{
    // mkdtemp replaces the six X in place, so on success this string holds the real name. On
    // failure path_ stays empty, and the destructor then removes nothing.
    std::string pattern =
        (base / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

ScratchDataDir::~ScratchDataDir()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

int removeStaleScratchDirs(const std::filesystem::path& base)
{
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0 || !entry.is_directory(ec) || entry.is_symlink(ec))
            continue;
        // For shoal-sim-4711-ab12cd the rest is 4711-ab12cd, the dash is at 4 and the pid is 4711.
        // A name without that dash or with a malformed pid is skipped.
        const std::string_view rest = std::string_view(name).substr(kPrefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string_view::npos)
            continue;
        const auto pid = parseWhole(rest.substr(0, dash), 1, 0x7fffffff);
        if (!pid || processExists(static_cast<pid_t>(*pid)))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove_all(entry.path(), ignored) > 0)
            ++removed;
    }
    return removed;
}

} // namespace shoal
