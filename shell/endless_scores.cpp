#include "shell/endless_scores.h"

#include "platform/core/log.h"
#include "platform/core/storage.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace {

constexpr const char* kHeader = "shoal-scores 1";

bool isDate(const std::string& s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9')
            return false;
    // The leaderboard shows the date as it is, so only a day of the calendar is one.
    const int year = std::stoi(s.substr(0, 4));
    const int month = std::stoi(s.substr(5, 2));
    const int day = std::stoi(s.substr(8, 2));
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A whole number with nothing around it, within [lo, hi].
template <class T> bool wholeNumber(const std::string& s, long long lo, long long hi, T& out)
{
    if (s.empty() || s.size() > 18 || s[0] < '0' || s[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    out = static_cast<T>(v);
    return true;
}

// Endless totals are 64-bit; a score past this was not written by the game.
constexpr long long kLargestScore = 999'999'999'999'999LL;

// Once the file could not be read, this run never writes over it. Per thread, as the sessions
// are: games played side by side each have a folder of their own.
thread_local bool g_keepOffFile = false;

} // namespace

std::string formatEndlessRuns(const std::vector<EndlessRun>& runs)
{
    std::string out = std::string(kHeader) + "\n";
    for (const EndlessRun& r : runs)
        out += std::to_string(r.score) + " " + std::to_string(r.level) + " " + r.date + "\n";
    return out;
}

bool parseEndlessRuns(const std::string& text, std::vector<EndlessRun>& out)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return false;
    std::vector<EndlessRun> runs;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string score, level, date, extra;
        EndlessRun run;
        if (!(fields >> score >> level >> date) || (fields >> extra) ||
            !wholeNumber(score, 0, kLargestScore, run.score) ||
            !wholeNumber(level, 1, 99, run.level) || !isDate(date))
            return false;
        run.date = date;
        // Best first, and no longer than the table: anything else was not written by us.
        if (runs.size() == kEndlessTableSize || (!runs.empty() && runs.back().score < run.score))
            return false;
        runs.push_back(run);
    }
    // A table written whole ends with its last line's newline.
    if (!text.empty() && text.back() != '\n')
        return false;
    out = std::move(runs);
    return true;
}

bool insertEndlessRun(std::vector<EndlessRun>& runs, const EndlessRun& run)
{
    std::size_t at = 0;
    while (at < runs.size() && runs[at].score >= run.score)
        ++at;
    if (at >= kEndlessTableSize)
        return false;
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), run);
    if (runs.size() > kEndlessTableSize)
        runs.resize(kEndlessTableSize);
    return true;
}

std::string endlessScoresPath()
{
    return platform::writableDir() + "scores";
}

std::string todaysDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

namespace {

// The table on disk, setting a damaged one aside only when this copy holds the lock: without
// it another copy may be halfway through replacing the file, and its table would go aside.
std::vector<EndlessRun> loadRuns(bool locked)
{
    if (platform::writableDir().empty())
        return {};
    const std::string path = endlessScoresPath();
    const platform::ReadResult read = platform::readKeptFile(path, kScoresFileMaxBytes);
    if (read.status == platform::ReadStatus::Missing)
        return {};
    if (read.status == platform::ReadStatus::Unusable) {
        if (!g_keepOffFile) {
            g_keepOffFile = true;
            platform::logWarning("scores: cannot read " + path + " (" + read.why +
                                 "); it is left as it is this run");
        }
        return {};
    }
    std::vector<EndlessRun> runs;
    if (read.status == platform::ReadStatus::Ok && parseEndlessRuns(read.bytes, runs))
        return runs;
    if (!locked)
        return {};
    // A table damaged before keeps its place: this one goes beside it (scores.bad.1, ...).
    std::string why;
    const std::string aside = platform::setAsideKeptFile(path, why);
    if (!aside.empty()) {
        platform::logWarning("scores: " + path + " is damaged; kept as " + aside +
                             ", a new table starts");
    } else {
        g_keepOffFile = true;
        platform::logWarning("scores: " + path + " is damaged and cannot be set aside (" + why +
                             "); it is left as it is this run");
    }
    return {};
}

void removeStaleOnce()
{
    thread_local std::string swept;
    const std::string path = endlessScoresPath();
    if (swept != path) {
        swept = path;
        platform::removeStaleTemporaries(path);
    }
}

} // namespace

std::vector<EndlessRun> loadEndlessRuns()
{
    removeStaleOnce();
    const platform::FolderLock lock(platform::writableDir(), platform::kSaveLockSeconds);
    return loadRuns(lock.held());
}

bool recordEndlessRun(std::int64_t score, int level)
{
    if (score <= 0)
        return false;
    removeStaleOnce();
    // Read, insert and write under the lock: runs that other copies of the game end at the
    // same moment go into the table one after another, none over another.
    const platform::FolderLock lock(platform::writableDir(), platform::kSaveLockSeconds);
    if (!lock.held()) {
        platform::logWarning("scores: run of " + std::to_string(score) +
                             " points not saved: " + lock.why());
        return false;
    }
    std::vector<EndlessRun> runs = loadRuns(true);
    if (!insertEndlessRun(runs, EndlessRun{score, level, todaysDate()}))
        return false;
    if (g_keepOffFile)
        return false;
    std::string why;
    if (!platform::writeKeptFile(endlessScoresPath(), formatEndlessRuns(runs), why)) {
        platform::logWarning("scores: cannot write " + endlessScoresPath() + ": " + why);
        return false;
    }
    return true;
}

void forgetEndlessScoresState()
{
    g_keepOffFile = false;
}
