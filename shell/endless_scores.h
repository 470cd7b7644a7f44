#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The best endless runs, kept across runs of the game in the writable directory's "scores":
//
//   shoal-scores 1
//   SCORE LEVEL YYYY-MM-DD
//   ...
//
// The first line names the format and its version; then one run a line, best first, at most
// kEndlessTableSize of them. A file that does not read as this is set aside as "scores.bad"
// (or "scores.bad.1" and on, beside one set aside before) with one warning, and a new table
// starts, so a damaged table is never lost without a word.
struct EndlessRun {
    std::int64_t score = 0;
    int level = 1;    // the level the run had reached
    std::string date; // local date the run ended, YYYY-MM-DD
    bool operator==(const EndlessRun&) const = default;
};

inline constexpr std::size_t kEndlessTableSize = 10;
// A whole table is a few hundred bytes; a file larger than this was not written by the game and
// is not read into memory at all.
inline constexpr std::size_t kScoresFileMaxBytes = 4096;

// The text of a table, and back. parseEndlessRuns is false for anything that is not a whole,
// well-formed table of this version (`out` is then empty).
std::string formatEndlessRuns(const std::vector<EndlessRun>& runs);
bool parseEndlessRuns(const std::string& text, std::vector<EndlessRun>& out);
// Puts a run in its place (a tie goes below the runs that made the score first) and keeps the
// best kEndlessTableSize. True when the run made the table.
bool insertEndlessRun(std::vector<EndlessRun>& runs, const EndlessRun& run);

// The table on disk; empty when there is none yet or it was set aside.
std::vector<EndlessRun> loadEndlessRuns();
// Adds a run that ended now (today's date) and writes the table back whole, through a new file
// renamed over the old one. A run of no points is not a run. Returns whether it made the table.
bool recordEndlessRun(std::int64_t score, int level);
std::string endlessScoresPath();
// Today's local date as the file writes it.
std::string todaysDate();
// Back to how a new run of the game starts (tests run many runs in one process).
void forgetEndlessScoresState();
