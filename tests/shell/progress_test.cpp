#include "shell/progress.h"

#include "platform/core/storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Records that no start state or zero fill looks like, so a field left alone shows.
LEVEL_INFO marker(int i)
{
    return LEVEL_INFO{-7 - i, static_cast<std::uint8_t>(0xA0 + i % 16), -1000 - i};
}

class ProgressFile : public ::testing::Test {
public:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "shoal-progress-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        platform::setWritableDir(dir.string() + "/");
        forgetProgressFileState();
        initLevel_Info();
    }
    void TearDown() override
    {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    fs::path file() const { return dir / "\\gameInfo.txt"; }
    // What a save of older builds named its temporary file, guessable by anyone.
    fs::path oldTemporary() const
    {
        return dir / ("\\gameInfo.txt.tmp" + std::to_string(::getpid()));
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    Bytes readFile(const fs::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const fs::path& p, const Bytes& bytes) const
    {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static void fillWithMarkers()
    {
        for (int i = 0; i < kLevelCount; ++i) {
            getLevelInfo()[i] = marker(i);
        }
    }
    static void expectRecord(int i, const LEVEL_INFO& expected)
    {
        EXPECT_EQ(g_level_info()[i].rating, expected.rating) << "record " << i;
        EXPECT_EQ(g_level_info()[i].unlocked, expected.unlocked) << "record " << i;
        EXPECT_EQ(g_level_info()[i].levelScore, expected.levelScore) << "record " << i;
    }

    fs::path dir;
};

TEST_F(ProgressFile, StartStateOpensOnlyLevelOne)
{
    fillWithMarkers();
    initLevel_Info();
    expectRecord(0, {0, 1, 0});
    for (int i = 1; i < kLevelCount; ++i) {
        expectRecord(i, {0, 0, 0});
    }
}

TEST_F(ProgressFile, PathIsTheWritableDirectoryFollowedByBackslashName)
{
    EXPECT_EQ(gameInfoPath(), dir.string() + "/\\gameInfo.txt");
}

TEST_F(ProgressFile, WrittenFileHolds891BytesOfNineByteRecords)
{
    g_level_info()[0] = {3, 1, 0x01020304};
    g_level_info()[1] = {-1, 1, 4000};
    g_level_info()[98] = {2, 0xFF, -2};
    writeGameInfo();

    const Bytes bytes = readFile(file());
    ASSERT_EQ(bytes.size(), 891u);
    const Bytes record0(bytes.begin(), bytes.begin() + 9);
    const Bytes record1(bytes.begin() + 9, bytes.begin() + 18);
    const Bytes record2(bytes.begin() + 18, bytes.begin() + 27);
    const Bytes record98(bytes.begin() + 882, bytes.end());
    EXPECT_EQ(record0, (Bytes{0x03, 0, 0, 0, 0x01, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(record1, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xA0, 0x0F, 0, 0}));
    EXPECT_EQ(record2, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(record98, (Bytes{0x02, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ProgressFile, GoodWriteReplacesALongerFileAndLeavesNoTemporary)
{
    writeFile(file(), Bytes(2000, 0x55));
    fillWithMarkers();
    writeGameInfo();

    EXPECT_EQ(fs::file_size(file()), 891u);
    EXPECT_EQ(entries(), std::vector<std::string>{"\\gameInfo.txt"});
}

// Another copy of the game on the same folder that is still writing its temporary file when
// ours is renamed: with one temporary name for every copy, its late bytes would land in the
// progress file. The copy here writes under the plain name that every copy once shared.
TEST_F(ProgressFile, AnotherCopyStillWritingBesideItCannotTearTheFile)
{
    const fs::path shared = dir / "\\gameInfo.txt.tmp";
    const int other = ::open(shared.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(other, 0);
    fillWithMarkers();
    writeGameInfo();
    const Bytes ours = readFile(file());
    ASSERT_EQ(ours.size(), 891u);

    const Bytes late(400, 0xEE);
    EXPECT_EQ(::write(other, late.data(), late.size()), 400);
    ::close(other);
    EXPECT_EQ(readFile(file()), ours);
    EXPECT_EQ(entries(), (std::vector<std::string>{"\\gameInfo.txt", "\\gameInfo.txt.tmp"}));
}

TEST_F(ProgressFile, ReadsBackWhatWasWritten)
{
    fillWithMarkers();
    writeGameInfo();
    initLevel_Info();

    ASSERT_TRUE(loadGameInfo());
    for (int i = 0; i < kLevelCount; ++i) {
        expectRecord(i, marker(i));
    }
}

TEST_F(ProgressFile, MissingFileLeavesTheArrayAsItWas)
{
    fillWithMarkers();
    EXPECT_FALSE(loadGameInfo());
    for (int i = 0; i < kLevelCount; ++i) {
        expectRecord(i, marker(i));
    }
}

// A short file fills what it covers; the counts of the reads are not looked at, so the call
// still succeeds and every byte beyond the end keeps its value.
TEST_F(ProgressFile, ShortFileFillsOnlyWhatItCovers)
{
    Bytes full(891);
    for (std::size_t i = 0; i < full.size(); ++i) {
        full[i] = static_cast<unsigned char>(i % 7 == 0 ? 0 : i % 251);
    }
    // What record i holds when the file covers it whole.
    auto fromFile = [&](int i) {
        const unsigned char* r = full.data() + 9 * static_cast<std::size_t>(i);
        auto word = [](const unsigned char* p) {
            return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 |
                                             static_cast<std::uint32_t>(p[3]) << 24);
        };
        return LEVEL_INFO{word(r), r[4], word(r + 5)};
    };

    struct Case {
        std::size_t length;
        int wholeRecords;
        int firstUntouched;
    };
    for (const Case c : {Case{99, 11, 11}, Case{0, 0, 0}, Case{890, 98, 99}, Case{891, 99, 99}}) {
        SCOPED_TRACE(c.length);
        writeFile(file(), Bytes(full.begin(), full.begin() + static_cast<long>(c.length)));
        fillWithMarkers();
        ASSERT_TRUE(loadGameInfo());
        for (int i = 0; i < c.wholeRecords; ++i) {
            expectRecord(i, fromFile(i));
        }
        for (int i = c.firstUntouched; i < kLevelCount; ++i) {
            expectRecord(i, marker(i));
        }
    }

    // Cut inside a field: the bytes that are there land in the low bytes of the field.
    writeFile(file(), Bytes{0x11, 0x22, 0x33, 0x44, 0x01, 0x55, 0x66});
    g_level_info()[0] = {0, 0, static_cast<std::int32_t>(0xAABBCCDD)};
    ASSERT_TRUE(loadGameInfo());
    expectRecord(0, {0x44332211, 1, static_cast<std::int32_t>(0xAABB6655)});
}

// Whatever stops a write, the file on disk stays the last one written in full, the progress
// stays in memory for the rest of the run (a trip to the main menu does not read the old file
// over it), and the failure is said once however many saves fail.
TEST_F(ProgressFile, FailedWriteLeavesTheOldFileWholeAndTheProgressInMemory)
{
    struct Case {
        const char* name;
        std::function<void(ProgressFile&)> breakWriting;
        std::function<void(ProgressFile&)> mend;
    };
    const rlimit originalSize = [] {
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        return r;
    }();
    const Case cases[] = {
        {"the disk fills up in the middle of the write",
         [&](ProgressFile&) {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = originalSize;
             // Room for the warnings (standard error is a file here) but not for a whole save.
             small.rlim_cur = 890;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&](ProgressFile&) { setrlimit(RLIMIT_FSIZE, &originalSize); }},
        {"a read-only folder",
         [](ProgressFile& t) {
             fs::permissions(
                 t.dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         [](ProgressFile& t) {
             fs::permissions(t.dir, fs::perms::owner_all, fs::perm_options::add);
         }},
        {"a read-only progress file in a writable folder",
         [](ProgressFile& t) { fs::permissions(t.file(), fs::perms::owner_read); },
         [](ProgressFile& t) {
             EXPECT_EQ(fs::status(t.file()).permissions(), fs::perms::owner_read);
             fs::permissions(t.file(), fs::perms::owner_read | fs::perms::owner_write);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "a read-only folder" && geteuid() == 0) {
            // Permissions do not stop the superuser; the other cases still run.
            continue;
        }
        forgetProgressFileState();
        initLevel_Info();
        writeGameInfo();
        const Bytes old = readFile(file());
        ASSERT_EQ(old.size(), 891u);
        EXPECT_FALSE(takeSaveNotice());

        fillWithMarkers();
        c.breakWriting(*this);
        ::testing::internal::CaptureStderr();
        writeGameInfo();
        writeGameInfo();
        const std::string said = ::testing::internal::GetCapturedStderr();
        c.mend(*this);

        EXPECT_EQ(readFile(file()), old);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_TRUE(takeSaveNotice());
        EXPECT_FALSE(takeSaveNotice());
        EXPECT_TRUE(loadGameInfo());
        for (int i = 0; i < kLevelCount; ++i) {
            expectRecord(i, marker(i));
        }
        EXPECT_EQ(entries(), std::vector<std::string>{"\\gameInfo.txt"});

        // Once writing works again the next win saves everything held in memory.
        writeGameInfo();
        initLevel_Info();
        ASSERT_TRUE(loadGameInfo());
        expectRecord(5, marker(5));
    }
}

// Something other than a readable file where the progress file should be: the menu neither
// hangs on it nor takes it for fresh progress, and no save replaces it, since it may be the
// player's only copy of their progress. The progress of this run stays in memory.
TEST_F(ProgressFile, FileThatCannotBeReadIsNeverReplaced)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a file without read permission",
         [this](const fs::path& p) {
             writeFile(p, Bytes(891, 0x03));
             fs::permissions(p, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetProgressFileState();
        fs::remove_all(file());
        c.make(file());
        const auto kind = fs::symlink_status(file()).type();

        // A blocking open of a FIFO waits for a writer that never comes.
        ::alarm(10);
        ::testing::internal::CaptureStderr();
        fillWithMarkers();
        EXPECT_FALSE(loadGameInfo());
        initLevel_Info();
        g_level_info()[0].rating = 3;
        writeGameInfo();
        writeGameInfo();
        const std::string said = ::testing::internal::GetCapturedStderr();
        ::alarm(0);

        EXPECT_EQ(fs::symlink_status(file()).type(), kind);
        if (kind == fs::file_type::regular) {
            fs::permissions(file(), fs::perms::owner_read);
            EXPECT_EQ(readFile(file()), Bytes(891, 0x03));
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said; // unreadable, not saved
        EXPECT_TRUE(takeSaveNotice());
        EXPECT_TRUE(loadGameInfo());
        EXPECT_EQ(g_level_info()[0].rating, 3);
        EXPECT_EQ(entries(), std::vector<std::string>{"\\gameInfo.txt"});
    }
}

// A progress file that is a link (into a synced folder, say) stays a link, and its target
// gets the new progress; a dangling link gets its target created.
TEST_F(ProgressFile, SaveThroughALinkUpdatesItsTarget)
{
    fs::create_directory(dir / "elsewhere");
    struct Case {
        const char* name;
        fs::path linkText;
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute link", dir / "elsewhere" / "real", true},
        {"relative link", "elsewhere/real", true},
        {"dangling link", "elsewhere/real", false},
        {"link to a link", "second-link", true},
    };
    fs::create_symlink("elsewhere/real", dir / "second-link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetProgressFileState();
        fs::remove(file());
        fs::remove(dir / "elsewhere" / "real");
        if (c.targetExists) {
            writeFile(dir / "elsewhere" / "real", Bytes(891, 0));
        }
        fs::create_symlink(c.linkText, file());

        fillWithMarkers();
        writeGameInfo();
        EXPECT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(fs::read_symlink(file()), c.linkText);
        EXPECT_EQ(readFile(dir / "elsewhere" / "real").size(), 891u);
        EXPECT_FALSE(takeSaveNotice());
        initLevel_Info();
        ASSERT_TRUE(loadGameInfo());
        expectRecord(98, marker(98));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), {}), 1);
    }
}

// A link planted under the name older builds gave their temporary file (the pid is no secret)
// is not written through: the save uses a name nobody knows and never follows a link.
TEST_F(ProgressFile, PlantedLinkAtATemporaryNameIsNotWrittenThrough)
{
    const fs::path victim = dir / "victim";
    writeFile(victim, Bytes{'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, oldTemporary());
    fillWithMarkers();
    writeGameInfo();
    EXPECT_EQ(readFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(fs::symlink_status(file()).type(), fs::file_type::regular);
    EXPECT_EQ(readFile(file()).size(), 891u);
}

// Temporary files of saves whose process was killed are swept at the next start; those of a
// copy of the game still running, and anything else in the folder, are left alone.
TEST_F(ProgressFile, StaleTemporaryFilesOfDeadProcessesAreRemovedAtStart)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> kept = {
        "\\gameInfo.txt",
        "\\gameInfo.txt.tmp",
        "\\gameInfo.txt.tmp." + alive + ".00ff",
        "\\gameInfo.txt.tmpx" + dead,
        "notes.tmp." + dead,
    };
    const std::vector<std::string> stale = {
        "\\gameInfo.txt.tmp" + dead,
        "\\gameInfo.txt.tmp." + dead + ".9c3e1a7b5d20f4e8",
    };
    for (const auto& n : kept) {
        writeFile(dir / n, Bytes(891, 0));
    }
    for (const auto& n : stale) {
        writeFile(dir / n, Bytes(400, 0));
    }
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());

    EXPECT_TRUE(loadGameInfo());
    EXPECT_EQ(entries(), expected);
}
} // namespace

namespace {

// Another copy of the game saved wins between this one's read of the file and its own save:
// both are kept. Only what this run changed is its to write; what the other changed stays.
TEST_F(ProgressFile, AWinSavedAfterAnotherGamesWinsKeepsBoth)
{
    ASSERT_FALSE(loadGameInfo()); // game A at its main menu: no file yet
    initLevel_Info();

    // Game B, another process, wins levels 1 to 5 meanwhile.
    const pid_t child = ::fork();
    if (child == 0) {
        forgetProgressFileState();
        for (int level = 1; level <= 5; ++level) {
            g_level_info()[level - 1].rating = 2;
            g_level_info()[level - 1].levelScore = 1000 * level;
            g_level_info()[level].unlocked = 1;
            writeGameInfo();
        }
        ::_exit(takeSaveNotice() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Game A now wins level 1 with three skulls and a lower score.
    g_level_info()[0].rating = 3;
    g_level_info()[0].levelScore = 600;
    g_level_info()[1].unlocked = 1;
    writeGameInfo();

    initLevel_Info();
    ASSERT_TRUE(loadGameInfo());
    int open = 0;
    for (const LEVEL_INFO& info : g_level_info())
        open += info.unlocked & 1;
    EXPECT_EQ(open, 6);
    EXPECT_EQ(g_level_info()[0].rating, 3);
    EXPECT_EQ(g_level_info()[0].levelScore, 1000);
    for (int level = 2; level <= 5; ++level)
        EXPECT_EQ(g_level_info()[level - 1].rating, 2) << level;

    // Level 1 won again here alone, with fewer skulls: the last win's rating, as ever.
    g_level_info()[0].rating = 1;
    writeGameInfo();
    initLevel_Info();
    ASSERT_TRUE(loadGameInfo());
    EXPECT_EQ(g_level_info()[0].rating, 1);
}

// Two processes win their own levels on one file, each save after a fresh read or none, while
// one of them is killed again and again at random moments: every win whose save finished is
// in the file at the end, and the file is always whole.
TEST_F(ProgressFile, TwoProcessesSavingAtOnceWithKillsLoseNoFinishedSave)
{
    // Each writer wins the levels of its own parity and reports each finished save on a pipe.
    auto writer = [](int parity, int from, int fd) {
        forgetProgressFileState();
        if (!loadGameInfo())
            initLevel_Info();
        for (int level = from; level <= kLevelCount; level += 2) {
            g_level_info()[level - 1].rating = 1 + parity;
            g_level_info()[level - 1].levelScore = level;
            writeGameInfo();
            if (takeSaveNotice())
                ::_exit(1);
            const unsigned char done = static_cast<unsigned char>(level);
            (void)!::write(fd, &done, 1);
        }
        ::_exit(0);
    };
    int pipes[2][2];
    ASSERT_EQ(::pipe(pipes[0]), 0);
    ASSERT_EQ(::pipe(pipes[1]), 0);
    std::vector<int> saved;
    std::srand(7);
    auto start = [&](int parity, int from) {
        const pid_t pid = ::fork();
        if (pid == 0)
            writer(parity, from, pipes[parity][1]);
        return pid;
    };
    auto drain = [&](int parity, bool block) {
        unsigned char level = 0;
        int flags = ::fcntl(pipes[parity][0], F_GETFL);
        ::fcntl(pipes[parity][0], F_SETFL, block ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
        int next = 0;
        while (::read(pipes[parity][0], &level, 1) == 1) {
            saved.push_back(level);
            next = level + 2;
        }
        return next;
    };
    const pid_t steady = start(1, 2);
    int from = 1;
    for (int kill = 0; kill < 20 && from <= kLevelCount; ++kill) {
        const pid_t victim = start(0, from);
        ::usleep(static_cast<useconds_t>(std::rand() % 4000));
        ::kill(victim, SIGKILL);
        ::waitpid(victim, nullptr, 0);
        from = std::max(from, drain(0, false));
    }
    const pid_t last = start(0, from);
    int status = 0;
    ::waitpid(last, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::waitpid(steady, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int parity : {0, 1}) {
        ::close(pipes[parity][1]);
        drain(parity, true);
        ::close(pipes[parity][0]);
    }

    EXPECT_EQ(readFile(file()).size(), 891u);
    forgetProgressFileState();
    initLevel_Info();
    ASSERT_TRUE(loadGameInfo());
    ASSERT_GE(saved.size(), static_cast<std::size_t>(kLevelCount));
    for (const int level : saved) {
        EXPECT_EQ(g_level_info()[level - 1].rating, 1 + (level % 2 == 0 ? 1 : 0)) << level;
        EXPECT_EQ(g_level_info()[level - 1].levelScore, level) << level;
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"\\gameInfo.txt"});
}

// A damaged file's ratings stay as read, and written back byte for byte; only the total sent
// to the leaderboard counts each one as the nearest of 0 and 3, so it can neither overflow nor
// go negative.
TEST_F(ProgressFile, TotalRatingCountsDamagedRatingsWithinTheirRange)
{
    struct Case {
        std::vector<std::int32_t> ratings;
        int total;
    };
    const Case cases[] = {
        {{3, 2, 1}, 6},
        {{INT32_MAX, 3}, 6},
        {std::vector<std::int32_t>(99, INT32_MAX), 297},
        {{INT32_MIN, -1, 2}, 2},
        {{4, 0, 3}, 6},
    };
    for (const Case& c : cases) {
        initLevel_Info();
        for (std::size_t i = 0; i < c.ratings.size(); ++i) {
            g_level_info()[i].rating = c.ratings[i];
        }
        EXPECT_EQ(totalRating(), c.total);
    }

    Bytes damaged(891, 0);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        damaged[i] = static_cast<unsigned char>(i % 9 < 4 ? 0x7f : i * 37);
    }
    writeFile(file(), damaged);
    ASSERT_TRUE(loadGameInfo());
    EXPECT_EQ(g_level_info()[10].rating, 0x7f7f7f7f);
    EXPECT_EQ(totalRating(), 297);
    writeGameInfo();
    EXPECT_EQ(readFile(file()), damaged);
}
} // namespace
