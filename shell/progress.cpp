#include "shell/progress.h"

#include "platform/core/log.h"
#include "platform/core/storage.h"
#include "shell/save_merge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {
constexpr std::size_t kRecordBytes = 9;
constexpr std::size_t kRatingOffset = 0;
constexpr std::size_t kUnlockedOffset = 4;
constexpr std::size_t kScoreOffset = 5;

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
    // The file as this run last read or wrote it (the starting state until then): a field of
    // the file that still reads so was changed by nobody else since.
    std::string base;
    // The progress file all this is about; another writable folder starts afresh.
    std::string path;
};

// Per thread, as the sessions are: games played side by side each have a folder of their own.
FileState& state()
{
    thread_local FileState s;
    return s;
}

std::string imageText(const ProgressImage& image)
{
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

using Records = std::array<LEVEL_INFO, kLevelCount>;

Records recordsOf(const std::string& bytes)
{
    Records records{};
    startingProgress(records.data());
    readProgressBytes(records.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      std::min(bytes.size(), static_cast<std::size_t>(kProgressFileBytes)));
    return records;
}

// This run's progress against the file as another copy of the game may have left it since
// `base`: a field only one side changed takes that side's value, so a win replayed here with
// fewer skulls is still the last win's rating, and only a field both changed takes the better
// of the two by the common merge rule.
std::string mergeWithFile(const std::string& ours, const std::string& disk, const std::string& base)
{
    const Records mine = recordsOf(ours);
    const Records theirs = recordsOf(disk);
    const Records before = recordsOf(base);
    Records merged = recordsOf(mergeProgressFiles(ours, disk));
    auto take = [](auto& out, auto mineField, auto theirField, auto baseField) {
        if (theirField == baseField) {
            out = mineField;
        } else if (mineField == baseField) {
            out = theirField;
        }
    };
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        take(merged[i].rating, mine[i].rating, theirs[i].rating, before[i].rating);
        take(merged[i].unlocked, mine[i].unlocked, theirs[i].unlocked, before[i].unlocked);
        take(merged[i].levelScore, mine[i].levelScore, theirs[i].levelScore, before[i].levelScore);
    }
    return imageText(progressImageOf(merged.data()));
}

// The state of the file at `path`, forgotten when the writable folder has changed since.
FileState& stateFor(const std::string& path)
{
    if (state().path != path) {
        state() = FileState{};
        state().path = path;
        Records starting{};
        startingProgress(starting.data());
        state().base = imageText(progressImageOf(starting.data()));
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
    return progressImageOf(g_level_info().data());
}

namespace {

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
    readProgressBytes(g_level_info().data(), bytes, length);
}

LEVEL_INFO* getLevelInfo()
{
    return g_level_info().data();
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
    startingProgress(g_level_info().data());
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
    if (platform::writableDir().empty()) {
        return false;
    }
    // Longer files were never written by the game; their first 891 bytes are read as ever.
    const platform::ReadResult read = platform::readKeptFile(path, kProgressFileBytes, true);
    switch (read.status) {
    case platform::ReadStatus::Missing:
        return false;
    case platform::ReadStatus::Unusable:
    case platform::ReadStatus::TooLarge:
        markUnreadable(path, read.why);
        return false;
    case platform::ReadStatus::Ok:
        break;
    }
    takeProgressBytes(reinterpret_cast<const unsigned char*>(read.bytes.data()), read.bytes.size());
    state().unreadable = false;
    state().base = imageText(progressFileImage());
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
    // Another copy of the game may have saved since this one read the file: its wins are
    // merged in under the lock rather than written over.
    const platform::FolderLock lock(platform::writableDir(), platform::kSaveLockSeconds);
    if (!lock.held()) {
        reportSaveProblem("progress not saved: " + lock.why());
        return;
    }
    const platform::ReadResult onDisk = platform::readKeptFile(path, kProgressFileBytes, true);
    if (onDisk.status == platform::ReadStatus::Unusable) {
        reportSaveProblem("progress not saved: " + path + " cannot be read (" + onDisk.why +
                          "), so it was kept");
        return;
    }
    std::string bytes = imageText(progressFileImage());
    if (onDisk.status == platform::ReadStatus::Ok) {
        bytes = mergeWithFile(bytes, onDisk.bytes, state().base);
        takeProgressBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    std::string why;
    if (!platform::writeKeptFile(path, bytes, why)) {
        reportSaveProblem("progress not saved to " + path + ": " + why);
        return;
    }
    state().base = bytes;
    state().memoryAhead = false;
}

int totalRating()
{
    int total = 0;
    for (const LEVEL_INFO& info : g_level_info()) {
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
    platform::removeStaleTemporaries(gameInfoPath());
}

void forgetProgressFileState()
{
    state() = FileState{};
}
