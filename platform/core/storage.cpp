/*
 * Works out where the app may write, trying the override, then the environment, then the working
 * directory, and creates that folder on each call. If creation fails, the problem is warned about
 * and the path is still returned, so a caller must expect its own file opens to fail.
 */
#include "platform/core/storage.h"

#include "platform/core/log.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string& overrideDir()
{
    static std::string dir;
    return dir;
}

std::string withSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

const char* nonEmptyEnv(const char* name)
{
    // A variable that is set but empty counts as unset, so the next choice is tried.
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

std::string writableDir()
{
    std::string dir;
    if (!overrideDir().empty()) {
        dir = overrideDir();
    } else if (const char* data = nonEmptyEnv("SHOAL_DATA_DIR")) {
        dir = data;
    } else if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME")) {
        dir = withSlash(xdg) + "shoal";
    } else if (const char* home = nonEmptyEnv("HOME")) {
        dir = withSlash(home) + ".local/share/shoal";
    } else {
        // No home at all (a bare service account): the working directory is all we have.
        dir = "./shoal";
    }
    dir = withSlash(dir);

    std::error_code error;
    // The error_code form reports failure without throwing; a directory that already exists is no
    // error.
    std::filesystem::create_directories(dir, error);
    if (error) {
        warnOnce("data dir:" + dir, "cannot create " + dir + ": " + error.message());
    }
    return dir;
}

void setWritableDir(const std::string& dir)
{
    overrideDir() = dir.empty() ? std::string() : withSlash(dir);
}

} // namespace platform
