#include "shell/endless_scores.h"

#include "platform/core/log.h"
#include "platform/core/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The new table goes to a file of its own beside the old one and replaces it by a rename once
// it is on disk: a crash leaves the old table or the new one, never part of either.
bool replaceWhole(const std::string& path, const std::string& text, std::string& why)
{
    const std::string temporary = path + ".new." + std::to_string(::getpid());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        why = std::strerror(errno != 0 ? errno : ENOSPC);
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

// Once the file could not be read, this run never writes over it.
bool g_keepOffFile = false;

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

// The whole file, or false with the reason; opened without blocking, so that a FIFO put there
// cannot hang the game waiting for a writer.
bool readScoresFile(const std::string& path, std::string& out, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    error = ok ? 0 : EINVAL;
    char buffer[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            error = ok ? 0 : errno;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

std::vector<EndlessRun> loadEndlessRuns()
{
    const std::string path = endlessScoresPath();
    std::string text;
    int error = 0;
    if (!readScoresFile(path, text, error)) {
        if (error != ENOENT && !g_keepOffFile) {
            g_keepOffFile = true;
            platform::logWarning(
                "scores: cannot read " + path + " (" +
                (error == EINVAL ? std::string("not a file") : std::strerror(error)) +
                "); it is left as it is this run");
        }
        return {};
    }
    std::vector<EndlessRun> runs;
    if (parseEndlessRuns(text, runs))
        return runs;
    // A table damaged before keeps its place: this one goes beside it (scores.bad.1, ...).
    std::string aside = path + ".bad";
    for (int n = 1; n <= 99 && ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = path + ".bad." + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        platform::logWarning("scores: " + path + " is damaged; kept as " + aside +
                             ", a new table starts");
    } else {
        g_keepOffFile = true;
        platform::logWarning("scores: " + path + " is damaged and cannot be set aside (" +
                             std::strerror(errno) + "); it is left as it is this run");
    }
    return {};
}

bool recordEndlessRun(std::int64_t score, int level)
{
    if (score <= 0)
        return false;
    std::vector<EndlessRun> runs = loadEndlessRuns();
    if (!insertEndlessRun(runs, EndlessRun{score, level, todaysDate()}))
        return false;
    if (g_keepOffFile)
        return false;
    std::string why;
    if (!replaceWhole(endlessScoresPath(), formatEndlessRuns(runs), why)) {
        platform::logWarning("scores: cannot write " + endlessScoresPath() + ": " + why);
        return false;
    }
    return true;
}

void forgetEndlessScoresState()
{
    g_keepOffFile = false;
}
