/*
 * Exercises the endless-mode score table at two levels. The format tests work on strings and
 * vectors alone: parsing, formatting and inserting. The file tests run load and record against a
 * fresh temporary directory, then look into that directory themselves to see what was written, set
 * aside or left alone. They call forgetEndlessScoresState to stand in for a restart of the game,
 * and fork real processes where several copies must compete for one file.
 */
#include "shell/endless_scores.h"

#include "platform/core/storage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Each case is the text of a whole file. A date has to exist in the calendar, so 2028-02-29 passes
// while 2100-02-29 fails: 2100 divides by 100 but not by 400.
TEST(EndlessScoresFormat, ReadsOnlyWholeTablesOfItsVersion)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::size_t runs;
    };
    const Case cases[] = {
        {"empty table", "shoal-scores 1\n", true, 0},
        {"two runs", "shoal-scores 1\n900 4 2026-12-24\n900 3 2026-12-20\n", true, 2},
        {"nothing at all", "", false, 0},
        {"other version", "shoal-scores 2\n900 4 2026-12-24\n", false, 0},
        {"not best first", "shoal-scores 1\n100 1 2026-12-24\n900 4 2026-12-24\n", false, 0},
        {"cut off mid-line", "shoal-scores 1\n900 4 2026-12", false, 0},
        {"no final newline", "shoal-scores 1\n900 4 2026-12-24", false, 0},
        {"level out of range", "shoal-scores 1\n900 100 2026-12-24\n", false, 0},
        {"negative score", "shoal-scores 1\n-5 1 2026-12-24\n", false, 0},
        {"signed score", "shoal-scores 1\n+5 1 2026-12-24\n", false, 0},
        {"64-bit score", "shoal-scores 1\n99999999999 1 2026-12-24\n", true, 1},
        {"score too large", "shoal-scores 1\n9999999999999999 1 2026-12-24\n", false, 0},
        {"bad date", "shoal-scores 1\n900 4 24-12-2026\n", false, 0},
        {"month 13", "shoal-scores 1\n900 4 2026-13-01\n", false, 0},
        {"day 0", "shoal-scores 1\n900 4 2026-12-00\n", false, 0},
        {"day past the month", "shoal-scores 1\n900 4 2026-04-31\n", false, 0},
        {"29 February of a common year", "shoal-scores 1\n900 4 2026-02-29\n", false, 0},
        {"29 February of a leap year", "shoal-scores 1\n900 4 2028-02-29\n", true, 1},
        {"29 February of a century", "shoal-scores 1\n900 4 2100-02-29\n", false, 0},
        {"extra field", "shoal-scores 1\n900 4 2026-12-24 x\n", false, 0},
        {"blank line", "shoal-scores 1\n\n", false, 0},
        {"eleven runs",
         "shoal-scores 1\n" +
             [] {
                 // Equal runs are in valid order and each line is sound by itself, so the count of
                 // eleven, one above the table's ten, is the sole reason to refuse this text.
                 std::string s;
                 for (int i = 0; i < 11; ++i)
                     s += "100 1 2026-12-24\n";
                 return s;
             }(),
         false, 0},
    };
    for (const Case& c : cases) {
        // Starts with one run in it, so a refused text has to empty the vector: a parser that
        // returned false and left it alone would show size 1 instead of 0.
        std::vector<EndlessRun> runs{{1, 1, "2000-01-01"}};
        EXPECT_EQ(parseEndlessRuns(c.text, runs), c.ok) << c.name;
        EXPECT_EQ(runs.size(), c.runs) << c.name;
    }
    const std::vector<EndlessRun> table = {{900, 4, "2026-12-24"}, {12, 1, "2026-01-02"}};
    std::vector<EndlessRun> back;
    ASSERT_TRUE(parseEndlessRuns(formatEndlessRuns(table), back));
    EXPECT_EQ(back, table);
}

TEST(EndlessScoresFormat, TableKeepsTheBestTenWithTiesBelowTheOlderRun)
{
    std::vector<EndlessRun> runs;
    for (int s : {500, 300, 700, 100, 900, 200, 800, 400, 600, 1000})
        EXPECT_TRUE(insertEndlessRun(runs, {s, 1, "2026-12-01"}));
    ASSERT_EQ(runs.size(), kEndlessTableSize);
    EXPECT_EQ(runs.front().score, 1000);
    EXPECT_EQ(runs.back().score, 100);

    EXPECT_FALSE(insertEndlessRun(runs, {100, 2, "2026-12-02"}))
        << "a tie with the last does not push it out";
    // The older 700 is at index 3, after 1000, 900 and 800. The new one goes in at index 4 and
    // pushes 100 off the end, which leaves 200 as the last score.
    EXPECT_TRUE(insertEndlessRun(runs, {700, 5, "2026-12-03"}));
    ASSERT_EQ(runs.size(), kEndlessTableSize);
    EXPECT_EQ(runs.back().score, 200);
    EXPECT_EQ(runs[3], (EndlessRun{700, 1, "2026-12-01"}));
    EXPECT_EQ(runs[4], (EndlessRun{700, 5, "2026-12-03"}));
}

// Gives each test its own writable directory and clears the remembered state before and after, so
// nothing learned about one directory carries over to the next.
class EndlessScoresFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/shoal-scores-XXXXXX";
        dir = mkdtemp(pattern);
        platform::setWritableDir(dir.string() + "/");
        forgetEndlessScoresState();
    }
    void TearDown() override
    {
        forgetEndlessScoresState();
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(EndlessScoresFile, RunsOutliveTheProgramInTheWritableDirectory)
{
    EXPECT_EQ(endlessScoresPath(), (dir / "scores").string());
    EXPECT_TRUE(loadEndlessRuns().empty());
    EXPECT_FALSE(recordEndlessRun(0, 1)) << "a run of no points is not a run";
    EXPECT_FALSE(fs::exists(dir / "scores"));

    EXPECT_TRUE(recordEndlessRun(4200, 3));
    EXPECT_TRUE(recordEndlessRun(9100, 5));
    // Another run of the game reads what this one wrote.
    forgetEndlessScoresState();
    // With the remembered state gone, these runs can only come from the file. 9100 was recorded
    // second but leads, since the table is sorted by score.
    const std::vector<EndlessRun> runs = loadEndlessRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].score, 9100);
    EXPECT_EQ(runs[0].level, 5);
    EXPECT_EQ(runs[0].date, todaysDate());
    EXPECT_EQ(runs[1].score, 4200);
    EXPECT_EQ(readAll(dir / "scores"), formatEndlessRuns(runs));
    // Written by a rename: no scratch file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(EndlessScoresFile, DamagedTableIsSetAsideWithOneWarningAndANewOneStarts)
{
    const std::string damaged = "shoal-scores 1\n900 4 2026-1";
    writeAll(dir / "scores", damaged);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(loadEndlessRuns().empty());
    EXPECT_TRUE(recordEndlessRun(300, 2));
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("scores.bad"), std::string::npos) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    EXPECT_EQ(readAll(dir / "scores.bad"), damaged);
    std::vector<EndlessRun> fresh;
    ASSERT_TRUE(parseEndlessRuns(readAll(dir / "scores"), fresh));
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].score, 300);

    // Damaged again: the first damaged table is not written over.
    writeAll(dir / "scores", "garbage");
    ::testing::internal::CaptureStderr();
    // The name scores.bad is already taken, so the second damaged table goes to scores.bad.1 and
    // both survive.
    EXPECT_TRUE(loadEndlessRuns().empty());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("scores.bad.1"), std::string::npos);
    EXPECT_EQ(readAll(dir / "scores.bad"), damaged);
    EXPECT_EQ(readAll(dir / "scores.bad.1"), "garbage");
}

// What stands at the table's place and is not a file is left alone, and the game does not wait
// on it (a FIFO would block a plain open until a writer came).
TEST_F(EndlessScoresFile, WhatIsNotAFileIsNeverWrittenOverNorWaitedOn)
{
    // With no writer on the FIFO, a blocking open for reading would hang the test here instead of
    // failing it.
    ASSERT_EQ(::mkfifo((dir / "scores").c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(loadEndlessRuns().empty());
    EXPECT_FALSE(recordEndlessRun(5000, 2));
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("left as it is"), std::string::npos) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    EXPECT_TRUE(fs::is_fifo(dir / "scores"));
    EXPECT_FALSE(fs::exists(dir / "scores.bad"));
}

// Endless runs of several copies of the game ending at the same moment all reach the table:
// each reads, inserts and writes under the lock, never over another's write.
TEST_F(EndlessScoresFile, RunsEndingAtOnceInEightProcessesAreAllKept)
{
    // Repeated because a lost update depends on timing, and a single round could pass by luck.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        fs::remove(dir / "scores");
        // Serves as a starting gate and carries no data. Each child closes its own write end and
        // blocks in read, which returns end of file once the parent and all the children have
        // closed theirs.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int g = 0; g < 8; ++g) {
            const pid_t child = ::fork();
            // The child leaves through _exit, so it never reaches the fixture's TearDown, which
            // would delete the directory its siblings are still using.
            if (child == 0) {
                ::close(go[1]);
                char c = 0;
                (void)!::read(go[0], &c, 1); // all start when the pipe closes
                ::_exit(recordEndlessRun(1000 + g, 2) ? 0 : 1);
            }
            ASSERT_GT(child, 0);
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        // Once every child has been waited for, all eight writes are over and the file can be
        // read. Exit status 0 means that the child's record call returned true.
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::vector<EndlessRun> runs;
        ASSERT_TRUE(parseEndlessRuns(readAll(dir / "scores"), runs));
        ASSERT_EQ(runs.size(), 8u);
        // The scores are 1000 to 1007 and the table is best first, so the run of child g stands at
        // index 7 - g: 1007 at 0 and 1000 at 7.
        for (int g = 0; g < 8; ++g)
            EXPECT_EQ(runs[7 - g].score, 1000 + g);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}

// The table's own rules for what stands at its place: a file far larger than any table is
// set aside without being read into memory, a link is written through, a read-only table is
// kept, and a link planted at the old builds' temporary name is never written through.
TEST_F(EndlessScoresFile, OddFilesAtTheTablesPlaceAreNeverLostNorWrittenThrough)
{
    {
        // truncate extends the empty file to 1 GiB, 1073741824 bytes, without writing them, so the
        // huge file is quick to make.
        writeAll(dir / "scores", "");
        ASSERT_EQ(::truncate((dir / "scores").c_str(), 1L << 30), 0);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(recordEndlessRun(700, 3));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("scores.bad"), std::string::npos);
        EXPECT_EQ(fs::file_size(dir / "scores.bad"), 1u << 30);
        // Only the file set aside goes. The new table with its 700 run stays, and the blocks below
        // build on it.
        fs::remove(dir / "scores.bad");
    }
    {
        const std::string victim = (dir / "victim").string();
        writeAll(victim, "keep");
        for (int k = 0; k < 4; ++k)
            fs::create_symlink(victim, dir / ("scores.new." + std::to_string(::getpid() + k)));
        EXPECT_TRUE(recordEndlessRun(800, 3));
        EXPECT_EQ(readAll(victim), "keep");
        for (int k = 0; k < 4; ++k)
            fs::remove(dir / ("scores.new." + std::to_string(::getpid() + k)));
    }
    {
        // The real table moves into a subdirectory and a relative link takes its place. The save
        // has to update the file the link points at; a plain rename onto the link would turn it
        // into a regular file and leave the synced copy out of date.
        fs::create_directory(dir / "synced");
        fs::rename(dir / "scores", dir / "synced" / "scores");
        fs::create_symlink("synced/scores", dir / "scores");
        EXPECT_TRUE(recordEndlessRun(900, 4));
        EXPECT_TRUE(fs::is_symlink(dir / "scores"));
        std::vector<EndlessRun> runs;
        ASSERT_TRUE(parseEndlessRuns(readAll(dir / "synced" / "scores"), runs));
        // These are 700, 800 and 900, one from each block so far, so the earlier runs were read
        // through the link before the new one was added.
        EXPECT_EQ(runs.size(), 3u);
    }
    {
        // Only the table itself becomes read-only. Its directory stays writable, so a rename could
        // still replace the file, and the save must refuse all the same.
        fs::permissions(dir / "synced" / "scores", fs::perms::owner_read);
        const std::string before = readAll(dir / "scores");
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(recordEndlessRun(1000, 4));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("read-only"), std::string::npos);
        EXPECT_EQ(readAll(dir / "scores"), before);
    }
}

} // namespace
