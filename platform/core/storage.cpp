#include "platform/core/storage.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Per thread: games played side by side each keep their files in a folder of their own.
std::string& overrideDir()
{
    thread_local std::string dir;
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

std::string homeDir()
{
    // Relative values are ignored, as the base-directory rules say of XDG paths: they would
    // move with the working directory.
    if (const char* home = nonEmptyEnv("HOME"); home != nullptr && *home == '/') {
        return home;
    }
    // HOME unset (a service, a bare `env -i`): the account's own entry still names it.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "";
}

std::string writableDir()
{
    std::string dir;
    if (!overrideDir().empty()) {
        dir = overrideDir();
    } else if (const char* data = nonEmptyEnv("SHOAL_DATA_DIR")) {
        dir = data;
    } else if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        dir = withSlash(xdg) + "shoal";
    } else if (const std::string home = homeDir(); !home.empty()) {
        dir = withSlash(home) + ".local/share/shoal";
    } else {
        // Saving into whatever the working directory is would scatter progress files.
        warnOnce("data dir:none", "no home folder (HOME unset, no account entry): progress is "
                                  "not saved; --data-dir DIR names a folder for it");
        return "";
    }
    dir = withSlash(dir);

    std::error_code error;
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

namespace platform {

namespace {

// A chain of links longer than this is taken for a loop.
constexpr int kMaxLinkHops = 16;
constexpr const char* kTemporaryInfix = ".tmp";

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a write really replaces: a kept file that is a link (to a synced folder, say)
// stays the link, and its target receives the new bytes. False for a loop.
bool followLinks(std::string path, std::string& target)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        if (link.empty() || link.front() != '/') {
            link.insert(0, folderOf(path));
        }
        path = link;
    }
    return false;
}

// Opened without blocking (a FIFO there would wait for a writer for ever) and judged by what
// the open file is.
ReadStatus openExisting(const std::string& path, int& fd, std::string& why)
{
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadStatus::Missing;
        }
        why = std::strerror(errno);
        return ReadStatus::Unusable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    } else if ((st.st_mode & S_IRUSR) == 0) {
        why = "no read permission";
    } else {
        return ReadStatus::Ok;
    }
    ::close(fd);
    fd = -1;
    return ReadStatus::Unusable;
}

bool writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself survive a power loss. A folder that cannot be opened or synced
// leaves the new file in place all the same, so there is nothing to undo.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

std::string randomSuffix()
{
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy yet this early in a boot: the clock still varies between attempts, and
        // O_EXCL turns any guess an attacker gets right into a retry, never a write through.
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::memcpy(bytes, &now.tv_nsec,
                    sizeof bytes < sizeof now.tv_nsec ? sizeof bytes : sizeof now.tv_nsec);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Reads digits at `pos` as a pid; 0 when there are none or too many.
pid_t pidAt(const std::string& entry, std::size_t& pos)
{
    long pid = 0;
    std::size_t digits = 0;
    while (pos < entry.size() && entry[pos] >= '0' && entry[pos] <= '9' && digits < 10) {
        pid = pid * 10 + (entry[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 || pid <= 0 || pid > INT_MAX ? 0 : static_cast<pid_t>(pid);
}

bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The temporary files our writes make carry the pid of their writer: ".tmp.<pid>.<random>"
// now; older builds left ".tmp<pid>" (progress) and ".new.<pid>" (scores). Zero for any other
// name.
pid_t writerOf(const std::string& entry, const std::string& fileName)
{
    std::size_t pos = 0;
    if (startsWith(entry, fileName + kTemporaryInfix)) {
        pos = fileName.size() + std::strlen(kTemporaryInfix);
        if (pos < entry.size() && entry[pos] == '.') {
            ++pos;
        }
    } else if (startsWith(entry, fileName + ".new.")) {
        pos = fileName.size() + 5;
    } else {
        return 0;
    }
    const pid_t pid = pidAt(entry, pos);
    return pos < entry.size() && entry[pos] != '.' ? 0 : pid;
}

// Older builds wrote settings through mkstemp's "<name>.XXXXXX", which names no writer. Such a
// file is taken for a leftover only when it looks random (mixed case or digits, not a word
// like ".backup") and no write can still be going on in it.
bool isOldRandomTemporary(const std::string& entry, const std::string& fileName, int dirFd)
{
    if (entry.size() != fileName.size() + 7 || !startsWith(entry, fileName + ".")) {
        return false;
    }
    bool lower = false;
    bool other = false;
    for (std::size_t i = fileName.size() + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c >= 'a' && c <= 'z') {
            lower = true;
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            other = true;
        } else {
            return false;
        }
    }
    struct stat st {};
    constexpr time_t kLongFinished = 60;
    return lower && other && ::fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && st.st_mtime + kLongFinished < std::time(nullptr);
}

void removeStaleIn(const std::string& folder, const std::string& fileName)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t writer = writerOf(name, fileName);
        // A live writer (another copy of the game on this folder) is still using its file.
        const bool deadWriter =
            writer != 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
        if (deadWriter || isOldRandomTemporary(name, fileName, ::dirfd(dir))) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// The one way a kept file is replaced, by both writers: a new temporary beside it, synced,
// renamed over it. `keptMode` is the mode of the file it replaces, which it keeps exactly (the
// umask narrows only a new file's, given as -1). The errno of the failure, or 0.
int replaceAt(int dirFd, const std::string& name, int keptMode, std::string_view bytes)
{
    const mode_t mode = keptMode < 0 ? 0666 : static_cast<mode_t>(keptMode);
    // The temporary name is new for every write and created exclusively, never through a
    // link: nothing planted under a guessed name is written to, and a second copy of the game
    // on the same folder never renames a file that the other is still writing.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary =
            name + kTemporaryInfix + "." + std::to_string(::getpid()) + "." + randomSuffix();
        fd = ::openat(dirFd, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return errno;
    }
    bool ok = (keptMode < 0 || ::fchmod(fd, mode) == 0) && writeAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && ::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlinkat(dirFd, temporary.c_str(), 0);
    }
    return error;
}

} // namespace

ReadResult readKeptFile(const std::string& path, std::size_t maxBytes, bool prefixOnly)
{
    ReadResult result;
    int fd = -1;
    result.status = openExisting(path, fd, result.why);
    if (result.status != ReadStatus::Ok) {
        return result;
    }
    // One byte more than allowed tells a file of exactly the limit from a longer one. Read a
    // block at a time: the limit is far above what most files hold.
    const std::size_t want = prefixOnly ? maxBytes : maxBytes + 1;
    std::string bytes;
    std::size_t length = 0;
    while (length < want) {
        bytes.resize(std::min(want, length + 4096));
        const ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.status = ReadStatus::Unusable;
            result.why = std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (length > maxBytes) {
        result.status = ReadStatus::TooLarge;
        result.why = "larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    bytes.resize(length);
    result.bytes = std::move(bytes);
    return result;
}

bool writeKeptFile(const std::string& path, std::string_view bytes, std::string& why)
{
    if (path.empty() || path.back() == '/') {
        why = "no file name";
        return false;
    }
    std::string target;
    if (!followLinks(path, target)) {
        why = "a loop of links";
        return false;
    }
    int keptMode = -1;
    int fd = -1;
    switch (openExisting(target, fd, why)) {
    case ReadStatus::Missing:
        break;
    case ReadStatus::Unusable:
    case ReadStatus::TooLarge:
        why = "it cannot be read (" + why + "), so it was kept";
        return false;
    case ReadStatus::Ok: {
        struct stat st {};
        const bool readOnly = ::fstat(fd, &st) != 0 || (st.st_mode & S_IWUSR) == 0 ||
                              ::access(target.c_str(), W_OK) != 0;
        ::close(fd);
        if (readOnly) {
            why = "it is read-only";
            return false;
        }
        keptMode = static_cast<int>(st.st_mode & 07777);
        break;
    }
    }
    if (const int error = replaceAt(AT_FDCWD, target, keptMode, bytes); error != 0) {
        why = std::strerror(error);
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

bool writeKeptFileBelow(const std::string& folder, const std::string& relative,
                        std::string_view bytes, std::string& why)
{
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        why = std::strerror(errno);
        return false;
    }
    auto fail = [&](std::string reason) {
        why = std::move(reason);
        ::close(dir);
        return false;
    };
    std::size_t start = 0;
    std::string name;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        name =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        const int next =
            ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            return fail(errno == ELOOP || errno == ENOTDIR ? name + " is a link or not a folder"
                                                           : std::strerror(errno));
        }
        ::close(dir);
        dir = next;
    }
    if (name.empty() || name == "." || name == "..") {
        return fail("not a file name");
    }
    struct stat st {};
    int keptMode = -1;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            return fail("a link, which a dump never follows");
        }
        if (!S_ISREG(st.st_mode)) {
            return fail("not a regular file");
        }
        if ((st.st_mode & S_IWUSR) == 0 || (st.st_mode & S_IRUSR) == 0) {
            return fail("it is read-only or unreadable, so it was kept");
        }
        keptMode = static_cast<int>(st.st_mode & 07777);
    } else if (errno != ENOENT) {
        return fail(std::strerror(errno));
    }
    if (const int error = replaceAt(dir, name, keptMode, bytes); error != 0) {
        return fail(std::strerror(error));
    }
    ::fsync(dir);
    ::close(dir);
    return true;
}

std::string setAsideKeptFile(const std::string& path, std::string& why)
{
    std::string aside = path + ".bad";
    for (int n = 1;; ++n) {
        struct stat st {};
        if (::lstat(aside.c_str(), &st) != 0 && errno == ENOENT) {
            break;
        }
        // Never over one set aside before: past a hundred of them, the file stays in place.
        if (n > 99) {
            why = "a hundred damaged copies are set aside already";
            return "";
        }
        aside = path + ".bad." + std::to_string(n);
    }
    // A link keeps its target as it is; only the name moves.
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        why = std::strerror(errno);
        return "";
    }
    syncFolder(folderOf(path));
    return aside;
}

void removeStaleTemporaries(const std::string& path)
{
    removeStaleIn(folderOf(path), nameOf(path));
    std::string target;
    if (followLinks(path, target) && target != path) {
        removeStaleIn(folderOf(target), nameOf(target));
    }
}

FolderLock::FolderLock(const std::string& folder, double seconds)
{
    // The folder itself is the lock file: nothing is added to the player's folder, and every
    // copy of the game that saves there, by whatever path, opens the same one.
    if (folder.empty()) {
        why_ = "no folder to save in";
        return;
    }
    const std::string path = withSlash(folder);
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        why_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOLCK) {
            // A file system without locks (some network and user-space ones): saving unlocked,
            // as before there were locks, beats never saving at all.
            warnOnce("no locks:" + path, "cannot lock " + path + " (" + std::strerror(errno) +
                                             "); saves there are not guarded against another copy");
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why_ = "cannot lock " + path + ": " + std::strerror(errno);
            break;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const double waited = static_cast<double>(now.tv_sec - start.tv_sec) +
                              static_cast<double>(now.tv_nsec - start.tv_nsec) * 1e-9;
        if (waited >= seconds) {
            why_ = "another copy of the game held " + path + " for over " +
                   std::to_string(static_cast<int>(seconds)) + " s";
            break;
        }
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0) {
        ::close(fd_); // closing lets go of the lock
    }
}

} // namespace platform
