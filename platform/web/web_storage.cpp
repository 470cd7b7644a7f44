#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::web {

namespace {

std::string g_folder;
std::function<void()> g_ready;
// Each file's size, time and number when it was last handed over: a rename over a file changes
// the number even when size and time do not.
std::map<std::string, std::string> g_seen;
std::map<std::string, WebStorage::Merge>& merges()
{
    static std::map<std::string, WebStorage::Merge> rules;
    return rules;
}
WebStorage::Failure g_failure;
// Bytes passed between the page and the program.
std::vector<std::uint8_t> g_area;

// The page side lives in page_support.js (shoalStorage).
EM_JS(void, shoal_storage_open, (const char* folder), {
    Module.shoalStorage.open(
        UTF8ToString(folder), function() { Module._shoal_storage_ready(); });
});
EM_JS(void, shoal_storage_save, (const char* name),
      { Module.shoalStorage.save(UTF8ToString(name)); });
EM_JS(int, shoal_storage_visit_only, (), { return Module.shoalStorage.db ? 0 : 1; });

std::map<std::string, std::string> look()
{
    std::map<std::string, std::string> out;
    DIR* dir = opendir(g_folder.c_str());
    if (!dir)
        return out;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (stat((g_folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        out[name] = std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ':' +
                    std::to_string(st.st_ino);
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
    std::map<std::string, std::string> now = look();
    if (now == g_seen)
        return;
    // A file that went is left in IndexedDB: it may be another tab's.
    for (const auto& [name, mark] : now) {
        const auto it = g_seen.find(name);
        if (it == g_seen.end() || it->second != mark)
            shoal_storage_save(name.c_str());
    }
    g_seen = std::move(now);
}

void WebStorage::setMerge(const std::string& name, Merge merge)
{
    merges()[name] = std::move(merge);
}

void WebStorage::onFailure(Failure listener)
{
    g_failure = std::move(listener);
}

bool WebStorage::keptForVisitOnly()
{
    return shoal_storage_visit_only() != 0;
}

} // namespace platform::web

using namespace platform::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE void shoal_storage_ready()
{
    g_seen = look();
    if (g_ready)
        g_ready();
}

// The shared buffer, at least `bytes` long; what it held stays in front.
EMSCRIPTEN_KEEPALIVE std::uint8_t* shoal_storage_area(int bytes)
{
    if (bytes > 0 && g_area.size() < static_cast<std::size_t>(bytes))
        g_area.resize(static_cast<std::size_t>(bytes));
    return g_area.data();
}

// The buffer holds the file's name, our bytes and theirs; on return it holds the merged
// bytes, whose length is returned (-1 when the file has no merge rule).
EMSCRIPTEN_KEEPALIVE int shoal_storage_merge(int nameLength, int oursLength, int theirsLength)
{
    const auto* at = reinterpret_cast<const char*>(g_area.data());
    const std::string name(at, static_cast<std::size_t>(nameLength));
    const auto rule = merges().find(name);
    if (rule == merges().end())
        return -1;
    const std::string_view ours(at + nameLength, static_cast<std::size_t>(oursLength));
    const std::string_view theirs(at + nameLength + oursLength,
                                  static_cast<std::size_t>(theirsLength));
    const std::string merged = rule->second(ours, theirs);
    g_area.assign(merged.begin(), merged.end());
    return static_cast<int>(merged.size());
}

EMSCRIPTEN_KEEPALIVE void shoal_storage_failed(int nameLength)
{
    const std::string name(reinterpret_cast<const char*>(g_area.data()),
                           static_cast<std::size_t>(nameLength));
    // Tried again at the file's next change, not at every frame against a full disk.
    if (g_failure)
        g_failure(name);
}

} // extern "C"
