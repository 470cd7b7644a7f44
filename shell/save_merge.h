#pragma once

#include <string>
#include <string_view>

// Two copies of the game may save the same file between one's read and its write (two windows,
// a window and a headless run, two browser tabs). Each save merges what it holds with what is
// on disk now, so that neither undoes the other. Both sides are file bytes as read, and may be
// empty, short or damaged as the file's reader takes them; the result is the file as the game
// writes it.

// Per level: open in either stays open, the better rating and the better score are kept. A
// side is read as a new run reads it, onto the starting state, so a short side contributes
// only the fields it covers, and a field still at its starting value gives way to the other
// side's whatever it holds; a rating outside 0 to 3 counts as the nearest of the two, and on a
// tie `ours` keeps its bytes. Always 891 bytes.
std::string mergeProgressFiles(std::string_view ours, std::string_view theirs);

// The ten best runs of both sides. A run carries no identity beyond its score, level and date,
// so a run on both sides is taken for the same run read twice: each such line is kept as many
// times as the side holding it more often has it, never the sum. Two equal runs of one day that
// two games added each on its own therefore count once here; a save under the lock avoids that
// by inserting its one new run into the table on disk. A side that is not a whole table adds
// nothing; with nothing on either side the result is the empty table.
std::string mergeScoreFiles(std::string_view ours, std::string_view theirs);
