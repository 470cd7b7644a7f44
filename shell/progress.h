#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct LEVEL_INFO {
    std::int32_t rating = 0;   // skulls of the last win, 0 to 3
    std::uint8_t unlocked = 0; // bit 0: may be played
    std::int32_t levelScore = 0;
};

inline constexpr int kLevelCount = 99;
inline constexpr int kProgressFileBytes = 891;
inline constexpr std::int32_t kMaxRating = 3;

// The running session's records (shell/session.h); record i belongs to level i + 1.
using LevelRecords = std::array<LEVEL_INFO, kLevelCount>;
LevelRecords& g_level_info();

LEVEL_INFO* getLevelInfo();
void initLevel_Info();
// Fills the array from the file; true when it did. A file that exists but cannot be read (no
// permission, a folder, a FIFO) gives false and one warning, and no save replaces it this run.
// Once this run's progress could not be saved, the array is ahead of the file: the call then
// leaves it as it is and returns true, so a trip to the main menu does not undo a win.
bool loadGameInfo();
// Replaces the file as a whole (through a link, onto its target), or reports once on standard
// error and keeps the progress in memory when it cannot: a failed write, a read-only file, a
// file that could not be read.
void writeGameInfo();
// The skulls of all levels together, for the leaderboard. A rating outside 0 to 3 (a damaged
// file keeps its bytes as they are) counts as the nearest of the two.
int totalRating();
// The bytes of the file for the array as it is, and the reverse: `length` bytes of a file
// (fewer than a whole file fill only the fields they cover).
using ProgressImage = std::array<unsigned char, kProgressFileBytes>;
ProgressImage progressFileImage();
void takeProgressBytes(const unsigned char* bytes, std::size_t length);
// The same for any kLevelCount records, not only the game's own array.
void startingProgress(LEVEL_INFO* records);
ProgressImage progressImageOf(const LEVEL_INFO* records);
void readProgressBytes(LEVEL_INFO* records, const unsigned char* bytes, std::size_t length);
// True once after a save first failed: the screen that saved shows a short notice.
bool takeSaveNotice();
// Deletes temporary files that saves of dead processes left beside the progress file. Runs by
// itself before the first load or save of a run.
void removeStaleSaveFiles();
// Back to how a new run starts (tests run many "runs" in one process).
void forgetProgressFileState();
// The writable directory followed by "\gameInfo.txt".
std::string gameInfoPath();
