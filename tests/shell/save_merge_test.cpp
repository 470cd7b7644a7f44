/*
 * Checks the two merges that let several games share one progress file and one score table without
 * losing each other's results. The progress tests build level records in memory, turn them into
 * file bytes, merge two such files and read the result back to look at single fields. The score
 * tests merge text tables and compare the whole text. The helpers keep no state, so the tests can
 * run in any order.
 */
#include "shell/save_merge.h"

#include "shell/endless_scores.h"
#include "shell/progress.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using Records = std::array<LEVEL_INFO, kLevelCount>;

Records fresh()
{
    Records r{};
    startingProgress(r.data());
    return r;
}

// Levels 1 to `last` won with `rating` and a score of 1000 per level number, the next one open.
Records wonUpTo(int last, std::int32_t rating)
{
    Records r = fresh();
    for (int level = 1; level <= last; ++level) {
        // Levels count from 1 and records from 0: winning level 5 fills r[4] and opens r[5]. So
        // last must stay below kLevelCount, or the open flag would be written past the array.
        r[level - 1].rating = rating;
        r[level - 1].levelScore = 1000 * level;
        r[level].unlocked = 1;
    }
    return r;
}

std::string fileOf(const Records& r)
{
    const ProgressImage image = progressImageOf(r.data());
    // The length is passed because the image holds zero bytes, and a string built from the pointer
    // alone would end at the first.
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

Records read(const std::string& file)
{
    EXPECT_EQ(file.size(), static_cast<std::size_t>(kProgressFileBytes));
    Records r{};
    readProgressBytes(r.data(), reinterpret_cast<const unsigned char*>(file.data()), file.size());
    return r;
}

// Gives the highest open level, counted from 1, or 0 when none is open. Closed levels below it go
// unnoticed.
int lastOpen(const Records& r)
{
    int last = 0;
    for (int i = 0; i < kLevelCount; ++i) {
        if (r[i].unlocked & 1) {
            last = i + 1;
        }
    }
    return last;
}

TEST(ProgressMerge, AWinSavedLateKeepsTheOtherGamesWins)
{
    // One game won level 1 while another, on the same file, won levels 1 to 5.
    const std::string late = fileOf(wonUpTo(1, 3));
    const std::string onDisk = fileOf(wonUpTo(5, 2));
    // Both argument orders must agree: level 1 takes rating 3 from the late save, while levels 2
    // to 5 come from the other one.
    for (const auto& [ours, theirs] : {std::pair{late, onDisk}, std::pair{onDisk, late}}) {
        const Records merged = read(mergeProgressFiles(ours, theirs));
        EXPECT_EQ(lastOpen(merged), 6);
        EXPECT_EQ(merged[0].rating, 3);
        for (int level = 2; level <= 5; ++level) {
            EXPECT_EQ(merged[level - 1].rating, 2) << level;
            EXPECT_EQ(merged[level - 1].levelScore, 1000 * level) << level;
        }
    }
}

TEST(ProgressMerge, EachFieldTakesTheBetterSideOnItsOwn)
{
    Records ours = fresh();
    Records theirs = fresh();
    // Record 3 ends with rating 3 from one side and score 900 from the other, a pair neither file
    // held, so a merge that picked whole records would fail here.
    ours[3].rating = 3;
    ours[3].levelScore = 100;
    theirs[3].rating = 1;
    theirs[3].levelScore = 900;
    theirs[7].unlocked = 1;
    ours[9].levelScore = -5; // damaged: any score of a win is better
    theirs[9].levelScore = 10;
    ours[11].levelScore = -5; // but a level the other side never won keeps it
    ours[12].unlocked = 0x02; // a closed level the other side never saw keeps its byte
    const Records merged = read(mergeProgressFiles(fileOf(ours), fileOf(theirs)));
    EXPECT_EQ(merged[3].rating, 3);
    EXPECT_EQ(merged[3].levelScore, 900);
    EXPECT_EQ(merged[7].unlocked, 1);
    EXPECT_EQ(merged[9].levelScore, 10);
    EXPECT_EQ(merged[11].levelScore, -5);
    EXPECT_EQ(merged[12].unlocked, 0x02);
    EXPECT_EQ(merged[0].unlocked, 1);
    EXPECT_EQ(merged[1].unlocked, 0);
}

TEST(ProgressMerge, OpenFlagAndRatingKeepTheBytesOfTheSideThatWins)
{
    struct Case {
        const char* name;
        std::uint8_t oursOpen, theirsOpen, mergedOpen;
        std::int32_t oursRating, theirsRating, mergedRating;
    };
    // An open byte is taken whole from one side, not combined bit by bit: 0x02 against 0x01 gives
    // 0x01, where an OR would give 0x03. Ratings are compared as if clamped to 0 to 3 but stored
    // as they were: 7 against 3 is a tie, so our 7 stays, and 1 against 9 keeps the 9.
    const Case cases[] = {
        {"their open byte as it was", 0x00, 0x03, 0x03, 0, 0, 0},
        {"ours kept when open", 0x05, 0x01, 0x05, 0, 0, 0},
        {"bit 0 alone means open", 0x02, 0x01, 0x01, 0, 0, 0},
        {"neither open keeps ours", 0x02, 0x04, 0x02, 0, 0, 0},
        {"a closed byte gives way to theirs", 0x00, 0x04, 0x04, 0, 0, 0},
        {"better rating", 0, 0, 0, 1, 2, 2},
        {"out of range counts as 3, tie keeps ours", 0, 0, 0, 7, 3, 7},
        {"out of range beats a lower one", 0, 0, 0, 1, 9, 9},
        {"negative counts as 0", 0, 0, 0, -4, 1, 1},
    };
    for (const Case& c : cases) {
        Records ours = fresh();
        Records theirs = fresh();
        ours[20].unlocked = c.oursOpen;
        theirs[20].unlocked = c.theirsOpen;
        ours[20].rating = c.oursRating;
        theirs[20].rating = c.theirsRating;
        const Records merged = read(mergeProgressFiles(fileOf(ours), fileOf(theirs)));
        EXPECT_EQ(merged[20].unlocked, c.mergedOpen) << c.name;
        EXPECT_EQ(merged[20].rating, c.mergedRating) << c.name;
    }
}

TEST(ProgressMerge, ShortEmptyAndLongSidesAddOnlyWhatTheyCover)
{
    const std::string whole = fileOf(wonUpTo(20, 2));
    const std::string starting = fileOf(fresh());
    // 99 bytes cover records 0 to 10 whole; record 11 and on come from the other side alone.
    std::string shortSide = fileOf(wonUpTo(11, 3)).substr(0, 99);
    // A side longer than a file: only the first 891 bytes are read, as the game reads them.
    std::string longSide = fileOf(wonUpTo(30, 1)) + std::string(500, '\xff');

    EXPECT_EQ(mergeProgressFiles("", ""), starting);
    EXPECT_EQ(mergeProgressFiles(whole, ""), whole);
    EXPECT_EQ(mergeProgressFiles("", whole), whole);
    // One byte is the low byte of record 0's rating, and nothing else.
    const Records oneByte = read(mergeProgressFiles("\x01", ""));
    EXPECT_EQ(oneByte[0].rating, 1);
    EXPECT_EQ(lastOpen(oneByte), 1);

    const Records withShort = read(mergeProgressFiles(shortSide, fileOf(fresh())));
    EXPECT_EQ(withShort[10].rating, 3);
    EXPECT_EQ(withShort[11].unlocked, 0); // record 11 lies past the 99 bytes
    // Winning level 11 also opened record 11, but at 9 bytes a record that one starts at byte 99,
    // just past the cut.
    EXPECT_EQ(lastOpen(withShort), 11);

    const Records withLong = read(mergeProgressFiles(whole, longSide));
    EXPECT_EQ(lastOpen(withLong), 31);
    EXPECT_EQ(withLong[5].rating, 2);
    EXPECT_EQ(withLong[25].rating, 1);
}

// Rows go in as given, unsorted and unchecked, so an expected table must be written with its best
// score first.
std::string table(const std::vector<std::string>& lines)
{
    std::string out = "shoal-scores 1\n";
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

TEST(ScoreMerge, KeepsTheTenBestOfBothWithoutDoublingASharedRun)
{
    struct Case {
        const char* name;
        std::string ours, theirs, merged;
    };
    const std::string base = table({"900 5 2026-12-01", "400 3 2026-12-02"});
    // The result holds as many copies of a row as the side with more of them: one against three
    // gives three, not four. A side whose scores rise, or that is cut mid-row, is dropped whole.
    // Of the sixteen runs from 160 down to 10, the ten from 160 to 70 remain.
    const Case cases[] = {
        {"both empty", "", "", table({})},
        {"nothing on disk yet", base, "", base},
        {"nothing here", "", base, base},
        {"the same table read twice", base, base, base},
        {"a run added on each side",
         table({"900 5 2026-12-01", "700 4 2026-12-31", "400 3 2026-12-02"}),
         table({"900 5 2026-12-01", "400 3 2026-12-02", "50 1 2026-12-31"}),
         table({"900 5 2026-12-01", "700 4 2026-12-31", "400 3 2026-12-02", "50 1 2026-12-31"})},
        {"equal scores on each side are two runs", table({"500 2 2026-12-30"}),
         table({"500 3 2026-12-31"}), table({"500 2 2026-12-30", "500 3 2026-12-31"})},
        {"a line twice on one side stays twice", table({"500 2 2026-12-31", "500 2 2026-12-31"}),
         table({"500 2 2026-12-31"}), table({"500 2 2026-12-31", "500 2 2026-12-31"})},
        {"the side with more copies of a line wins", table({"500 2 2026-12-31"}),
         table({"500 2 2026-12-31", "500 2 2026-12-31", "500 2 2026-12-31"}),
         table({"500 2 2026-12-31", "500 2 2026-12-31", "500 2 2026-12-31"})},
        {"a damaged side adds nothing", base, "shoal-scores 1\n1 1 2026-12-01\n9 1 2026-12-01\n",
         base},
        {"a side cut mid-line adds nothing", "shoal-scores 1\n900 5 2026-", base, base},
        {"both damaged", "garbage", std::string(5000, '\n'), table({})},
        {"ten best of sixteen",
         table({"160 1 2026-12-01", "140 1 2026-12-01", "120 1 2026-12-01", "100 1 2026-12-01",
                "80 1 2026-12-01", "60 1 2026-12-01", "40 1 2026-12-01", "20 1 2026-12-01"}),
         table({"150 1 2026-12-01", "130 1 2026-12-01", "110 1 2026-12-01", "90 1 2026-12-01",
                "70 1 2026-12-01", "50 1 2026-12-01", "30 1 2026-12-01", "10 1 2026-12-01"}),
         table({"160 1 2026-12-01", "150 1 2026-12-01", "140 1 2026-12-01", "130 1 2026-12-01",
                "120 1 2026-12-01", "110 1 2026-12-01", "100 1 2026-12-01", "90 1 2026-12-01",
                "80 1 2026-12-01", "70 1 2026-12-01"})},
    };
    for (const Case& c : cases) {
        const std::string merged = mergeScoreFiles(c.ours, c.theirs);
        EXPECT_EQ(merged, c.merged) << c.name;
        std::vector<EndlessRun> runs;
        EXPECT_TRUE(parseEndlessRuns(merged, runs)) << c.name;
    }
}

TEST(ScoreMerge, AnyOrderOfSavesEndsWithEveryRunOnce)
{
    // Eight games each add one run to the table they read; whatever order their merges reach
    // the disk in, all eight are there once.
    const std::string start = table({"5000 9 2026-12-01"});
    std::vector<std::string> saves(8);
    for (int g = 0; g < 8; ++g) {
        // Each save is merged with the table as it stood at the start, so it knows nothing of the
        // other seven runs.
        saves[g] = mergeScoreFiles(
            table({"5000 9 2026-12-01", std::to_string(100 + g) + " 2 2026-12-31"}), start);
    }
    std::string disk = start;
    // Each merge must keep what earlier ones put on disk. The 5000 run is in every save yet counts
    // once, and 1 + 8 runs stay under the limit of ten, so none is pushed out.
    for (int g : {3, 0, 7, 1, 6, 2, 5, 4}) {
        disk = mergeScoreFiles(saves[g], disk);
    }
    std::vector<EndlessRun> runs;
    ASSERT_TRUE(parseEndlessRuns(disk, runs));
    ASSERT_EQ(runs.size(), 9u);
    for (int g = 0; g < 8; ++g) {
        // Runs come best first: runs[0] is 5000, g = 7 gives 107 at runs[1], and g = 0 gives 100
        // at runs[8].
        EXPECT_EQ(runs[8 - g].score, 100 + g);
    }
}

} // namespace
