#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::web {

// The writable folder kept in the browser's IndexedDB, one record per file. Files are written
// to memory as on any file system; a file that changed is put into its record after the frame
// that wrote it, on its own: another tab's files are never written over by a copy this tab read
// earlier. Tabs take turns through a lock, and a file with a merge rule is merged with the
// record another tab left before it is put (and the merged bytes come back into the folder).
class WebStorage {
public:
    // The bytes of our file and of the record another tab wrote, to the bytes to keep.
    using Merge = std::function<std::string(std::string_view ours, std::string_view theirs)>;
    // Told the name of a file whose save failed (a full quota, an aborted or timed-out write).
    using Failure = std::function<void(const std::string& name)>;

    // Mounts `folder` and fills it from IndexedDB, then calls `ready` (also when IndexedDB is
    // not there: the folder then lives only as long as the page, and keptForVisitOnly() says so).
    static void open(const std::string& folder, std::function<void()> ready);
    // Saves each file that changed since the last look. Cheap when none did: a look at each
    // file's size, time and number.
    static void syncIfChanged();
    static void setMerge(const std::string& name, Merge merge);
    static void onFailure(Failure listener);
    // True when this visit's files are not kept (no IndexedDB, or it failed to open).
    static bool keptForVisitOnly();
};

} // namespace platform::web
