#include "shell/progress.h"

#include "platform/core/log.h"
#include "platform/core/storage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

LEVEL_INFO g_level_info[kLevelCount];

namespace {
constexpr std::size_t kRecordBytes = 9;
constexpr std::size_t kRatingOffset = 0;
constexpr std::size_t kUnlockedOffset = 4;
constexpr std::size_t kScoreOffset = 5;
// A chain of links longer than this is taken for a loop.
constexpr int kMaxLinkHops = 16;
constexpr const char* kTemporaryInfix = ".tmp";

using FileImage = ProgressImage;

// What this run knows about the file beside the array.
struct FileState {
    // The file exists but could not be read: it may hold progress that this run never saw, so
    // no save may replace it for the rest of the run.
    bool unreadable = false;
    // The array holds progress that is not in the file (a save failed or was held back): the
    // file is not read again over it.
    bool memoryAhead = false;
    bool unreadableReported = false;
    bool saveProblemReported = false;
    bool noticePending = false;
    bool staleRemoved = false;
    // The progress file all this is about; another writable folder starts afresh.
    std::string path;
};

FileState& state()
{
    static FileState s;
    return s;
}

// The state of the file at `path`, forgotten when the writable folder has changed since.
FileState& stateFor(const std::string& path)
{
    if (state().path != path) {
        state() = FileState{};
        state().path = path;
    }
    return state();
}

void putLittleEndian(unsigned char* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) {
        out[k] = static_cast<unsigned char>(bits >> (8 * k));
    }
}

// Only the bytes that the file holds replace the field's bytes; a field cut off by the end
// of the file keeps the rest of what it had.
void takeLittleEndian(std::int32_t& field, const unsigned char* in, std::size_t available)
{
    auto bits = static_cast<std::uint32_t>(field);
    for (std::size_t k = 0; k < 4 && k < available; ++k) {
        bits &= ~(0xFFu << (8 * k));
        bits |= static_cast<std::uint32_t>(in[k]) << (8 * k);
    }
    field = static_cast<std::int32_t>(bits);
}

} // namespace

ProgressImage progressImageOf(const LEVEL_INFO* records)
{
    FileImage image{};
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        unsigned char* record = image.data() + kRecordBytes * i;
        putLittleEndian(record + kRatingOffset, records[i].rating);
        record[kUnlockedOffset] = records[i].unlocked;
        putLittleEndian(record + kScoreOffset, records[i].levelScore);
    }
    return image;
}

ProgressImage progressFileImage()
{
    return progressImageOf(g_level_info);
}

namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a save really replaces: a progress file that is a link (to a synced folder,
// say) keeps being the link, and its target receives the new bytes. False for a loop.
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

// A temporary file of ours carries the pid of the process that wrote it: ".tmp<pid>" from
// older builds, ".tmp.<pid>.<random>" now. Zero for any other name.
pid_t writerOf(const std::string& entry, const std::string& fileName)
{
    const std::string prefix = fileName + kTemporaryInfix;
    if (entry.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    std::size_t pos = prefix.size();
    if (pos < entry.size() && entry[pos] == '.') {
        ++pos;
    }
    long pid = 0;
    std::size_t digits = 0;
    while (pos < entry.size() && entry[pos] >= '0' && entry[pos] <= '9' && digits < 10) {
        pid = pid * 10 + (entry[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || pid <= 0 || pid > INT_MAX || (pos < entry.size() && entry[pos] != '.')) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

void removeStaleIn(const std::string& folder, const std::string& fileName)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = writerOf(entry->d_name, fileName);
        // A live writer (another copy of the game on this folder) is still using its file.
        if (writer == 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

void removeStaleTemporariesOnce()
{
    if (state().staleRemoved) {
        return;
    }
    state().staleRemoved = true;
    removeStaleSaveFiles();
}

void reportSaveProblem(const std::string& message)
{
    state().memoryAhead = true;
    if (state().saveProblemReported) {
        return;
    }
    state().saveProblemReported = true;
    state().noticePending = true;
    platform::logWarning(message + "; this run's progress is kept in memory until the game ends");
}

void markUnreadable(const std::string& path, const std::string& why)
{
    state().unreadable = true;
    if (!state().unreadableReported) {
        state().unreadableReported = true;
        platform::logWarning("cannot read the progress file " + path + " (" + why +
                             "); it is left as it is and no save will replace it");
    }
}

// Opened without blocking (a FIFO there would wait for a writer for ever) and judged by what
// the open file is. The permission bits are honoured even where they would not stop us: a
// file its owner made unreadable or read-only is not ours to read or replace.
enum class Opened { Missing, Unusable, Ok };

Opened openExisting(const std::string& path, int& fd, std::string& why)
{
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return Opened::Missing;
        }
        why = std::strerror(errno);
        return Opened::Unusable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    } else if ((st.st_mode & S_IRUSR) == 0) {
        why = "no read permission";
    } else {
        return Opened::Ok;
    }
    ::close(fd);
    fd = -1;
    return Opened::Unusable;
}

bool readUpTo(int fd, FileImage& image, std::size_t& length)
{
    length = 0;
    while (length < image.size()) {
        const ssize_t n = ::read(fd, image.data() + length, image.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void readProgressBytes(LEVEL_INFO* records, const unsigned char* bytes, std::size_t length)
{
    FileImage image{};
    length = std::min(length, image.size());
    std::copy(bytes, bytes + length, image.begin());
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        const std::size_t start = kRecordBytes * i;
        if (start >= length) {
            return;
        }
        const std::size_t covered = length - start;
        const unsigned char* record = image.data() + start;
        takeLittleEndian(records[i].rating, record + kRatingOffset, covered);
        if (covered > kUnlockedOffset) {
            records[i].unlocked = record[kUnlockedOffset];
        }
        if (covered > kScoreOffset) {
            takeLittleEndian(records[i].levelScore, record + kScoreOffset, covered - kScoreOffset);
        }
    }
}

void takeProgressBytes(const unsigned char* bytes, std::size_t length)
{
    readProgressBytes(g_level_info, bytes, length);
}

namespace {

bool writeAll(int fd, const unsigned char* data, std::size_t length)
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

// The whole image goes to a new file beside the real one and replaces it by a rename only once
// it is on disk, so a crash at any moment leaves either the old file or the new one, never a
// part. The temporary name is new for every save and created exclusively, never through a
// link: nothing planted under a guessed name is written to, and a second copy of the game on
// the same folder never renames a file that the other is still writing.
bool replaceFile(const std::string& path, const FileImage& image, mode_t mode, std::string& why)
{
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary =
            path + kTemporaryInfix + "." + std::to_string(::getpid()) + "." + randomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, image.data(), image.size());
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        why = std::strerror(errno);
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}
} // namespace

LEVEL_INFO* getLevelInfo()
{
    return g_level_info;
}

void startingProgress(LEVEL_INFO* records)
{
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        records[i] = LEVEL_INFO{};
    }
    records[0].unlocked = 1;
}

void initLevel_Info()
{
    startingProgress(g_level_info);
}

std::string gameInfoPath()
{
    return platform::writableDir() + "\\gameInfo.txt";
}

bool loadGameInfo()
{
    const std::string path = gameInfoPath();
    stateFor(path);
    removeStaleTemporariesOnce();
    if (state().memoryAhead) {
        return true;
    }
    int fd = -1;
    std::string why;
    switch (openExisting(path, fd, why)) {
    case Opened::Missing:
        return false;
    case Opened::Unusable:
        markUnreadable(path, why);
        return false;
    case Opened::Ok:
        break;
    }
    FileImage image{};
    std::size_t length = 0;
    const bool ok = readUpTo(fd, image, length);
    if (!ok) {
        why = std::strerror(errno);
    }
    ::close(fd);
    if (!ok) {
        markUnreadable(path, why);
        return false;
    }
    takeProgressBytes(image.data(), length);
    state().unreadable = false;
    return true;
}

void writeGameInfo()
{
    const std::string path = gameInfoPath();
    stateFor(path);
    removeStaleTemporariesOnce();
    if (state().unreadable) {
        reportSaveProblem("progress not saved: " + path + " could not be read, so it was kept");
        return;
    }
    std::string target;
    if (!followLinks(path, target)) {
        reportSaveProblem("progress not saved: " + path + " is a loop of links");
        return;
    }
    mode_t mode = 0666;
    int fd = -1;
    std::string why;
    switch (openExisting(target, fd, why)) {
    case Opened::Missing:
        break;
    case Opened::Unusable:
        reportSaveProblem("progress not saved: " + path + " cannot be read (" + why +
                          "), so it was kept");
        return;
    case Opened::Ok: {
        struct stat st {};
        const bool readOnly = ::fstat(fd, &st) != 0 || (st.st_mode & S_IWUSR) == 0 ||
                              ::access(target.c_str(), W_OK) != 0;
        ::close(fd);
        if (readOnly) {
            reportSaveProblem("progress not saved: " + path + " is read-only");
            return;
        }
        mode = st.st_mode & 07777;
        break;
    }
    }
    if (!replaceFile(target, progressFileImage(), mode, why)) {
        reportSaveProblem("progress not saved to " + path + ": " + why);
        return;
    }
    syncFolder(folderOf(target));
    state().memoryAhead = false;
}

int totalRating()
{
    int total = 0;
    for (const LEVEL_INFO& info : g_level_info) {
        total += std::clamp(info.rating, std::int32_t{0}, kMaxRating);
    }
    return total;
}

bool takeSaveNotice()
{
    const bool pending = state().noticePending;
    state().noticePending = false;
    return pending;
}

void removeStaleSaveFiles()
{
    const std::string path = gameInfoPath();
    removeStaleIn(folderOf(path), nameOf(path));
    std::string target;
    if (followLinks(path, target) && target != path) {
        removeStaleIn(folderOf(target), nameOf(target));
    }
}

void forgetProgressFileState()
{
    state() = FileState{};
}
