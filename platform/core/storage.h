#pragma once

#include <string>

namespace platform {

// The app's writable directory, ending in "/", created if missing. On the desktop
// $XDG_DATA_HOME/shoal/ (when absolute), else ~/.local/share/shoal/; $SHOAL_DATA_DIR or
// setWritableDir() (the --data-dir option) override it, for the thread that sets it: games played
// side by side each keep their files in a folder of their own. Empty, with one warning, when
// there is no home folder at all: nothing is then read or saved.
std::string writableDir();
// $HOME when it is an absolute path, else the home folder of the account's entry, else empty.
std::string homeDir();
void setWritableDir(const std::string& dir);

} // namespace platform

#include <cstddef>
#include <string_view>

namespace platform {

// Every file the game keeps (progress, scores, settings, recordings, dumps) is read and written
// through these, so that each has the same rules.

enum class ReadStatus {
    Missing,  // no such file: a first start
    Unusable, // there, but not a regular file we may read (a folder, a FIFO, mode 000...)
    TooLarge, // larger than any file the game writes of this kind
    Ok,
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string why; // for Unusable and TooLarge
};

// Reads at most `maxBytes`. Never blocks on a FIFO, never follows into anything but a regular
// file, and honours the permission bits even where they would not stop us (root, say): a file
// its owner made unreadable is not ours to read. A longer file is TooLarge, unless `prefixOnly`
// takes its first `maxBytes` as the whole.
ReadResult readKeptFile(const std::string& path, std::size_t maxBytes, bool prefixOnly = false);

// Replaces the file whole: the bytes go to a new file beside it (created exclusively, never
// through a link, under a name no other process can guess), synced, renamed over it, and the
// folder synced, so that a crash leaves the old file or the new one. A link is written through
// to its target and stays a link. A file that is not a regular file, or that its owner made
// unreadable or read-only, is left as it is and the write fails. A new file gets mode 0666
// less the umask; a replaced one keeps its mode. False with `why` on any failure, with nothing
// left behind.
bool writeKeptFile(const std::string& path, std::string_view bytes, std::string& why);

// The same for a file named by a path relative to `folder` (a script's dump, which travels with
// bug reports): no link below the folder is followed, neither a folder on the way nor the file
// itself, so nothing outside the folder is ever written.
bool writeKeptFileBelow(const std::string& folder, const std::string& relative,
                        std::string_view bytes, std::string& why);

// Moves a damaged file out of the way as path.bad (path.bad.1 and on when one is there
// already), so that it is never lost without a word. The name it got, or empty with `why`.
std::string setAsideKeptFile(const std::string& path, std::string& why);

// Deletes the temporary files that writes of processes no longer running left beside `path`
// (and beside the target of a link at `path`).
void removeStaleTemporaries(const std::string& path);

// An advisory lock (flock) held on `folder` for as long as it lives, around a read, merge and
// write of a file in that folder, so that two copies of the game never undo each other's save.
// A lock not had within `seconds` (another copy stuck, say) fails with `why` instead of waiting
// for ever.
class FolderLock {
public:
    FolderLock(const std::string& folder, double seconds);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }
    const std::string& why() const { return why_; }

private:
    int fd_ = -1;
    std::string why_;
};

// How long a save waits for another copy of the game to finish its own.
inline constexpr double kSaveLockSeconds = 5.0;

} // namespace platform
