#pragma once

#include <functional>
#include <string>

namespace platform::web {

// The writable folder kept in the browser's IndexedDB. Files are written to memory as on any
// file system; what changed is copied to IndexedDB after the frame that wrote it.
class WebStorage {
public:
    // Mounts `folder` and fills it from IndexedDB, then calls `ready` (also when IndexedDB is
    // not there: the folder then lives only as long as the page).
    static void open(const std::string& folder, std::function<void()> ready);
    // Copies the folder to IndexedDB if anything in it changed since the last copy. Cheap
    // when nothing did: a look at each file's size and time.
    static void syncIfChanged();
};

} // namespace platform::web
