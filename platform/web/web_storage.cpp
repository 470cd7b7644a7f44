#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>

namespace platform::web {

namespace {

std::string g_folder;
std::function<void()> g_ready;
std::string g_lastSeen;

// The page side lives in page_support.js (shoalStorage).
EM_JS(void, shoal_storage_open, (const char* folder), {
    Module.shoalStorage.open(
        UTF8ToString(folder), function() { Module._shoal_storage_ready(); });
});
EM_JS(void, shoal_storage_save, (), { Module.shoalStorage.save(); });

// Names, sizes, times and file numbers of the folder's files: a rename over a file changes
// the number even when size and time do not.
std::string fingerprint()
{
    std::string out;
    DIR* dir = opendir(g_folder.c_str());
    if (!dir)
        return out;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (stat((g_folder + name).c_str(), &st) != 0)
            continue;
        out += name + ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ':' +
               std::to_string(st.st_ino) + ';';
    }
    closedir(dir);
    return out;
}

} // namespace

void WebStorage::open(const std::string& folder, std::function<void()> ready)
{
    g_folder = folder;
    g_ready = std::move(ready);
    shoal_storage_open(folder.c_str());
}

void WebStorage::syncIfChanged()
{
    std::string now = fingerprint();
    if (now == g_lastSeen)
        return;
    g_lastSeen = std::move(now);
    shoal_storage_save();
}

} // namespace platform::web

extern "C" EMSCRIPTEN_KEEPALIVE void shoal_storage_ready()
{
    using namespace platform::web;
    g_lastSeen = fingerprint();
    if (g_ready)
        g_ready();
}
