#include "shell/progress.h"

#include "platform/core/storage.h"

#include <gtest/gtest.h>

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
        initLevel_Info();
    }
    void TearDown() override
    {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    fs::path file() const { return dir / "\\gameInfo.txt"; }
    fs::path temporary() const { return dir / ("\\gameInfo.txt.tmp" + std::to_string(::getpid())); }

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
        EXPECT_EQ(g_level_info[i].rating, expected.rating) << "record " << i;
        EXPECT_EQ(g_level_info[i].unlocked, expected.unlocked) << "record " << i;
        EXPECT_EQ(g_level_info[i].levelScore, expected.levelScore) << "record " << i;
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
    g_level_info[0] = {3, 1, 0x01020304};
    g_level_info[1] = {-1, 1, 4000};
    g_level_info[98] = {2, 0xFF, -2};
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
    EXPECT_FALSE(fs::exists(temporary()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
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
    EXPECT_FALSE(fs::exists(temporary()));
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
        const unsigned char* r = full.data() + 9 * i;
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
    g_level_info[0] = {0, 0, static_cast<std::int32_t>(0xAABBCCDD)};
    ASSERT_TRUE(loadGameInfo());
    expectRecord(0, {0x44332211, 1, static_cast<std::int32_t>(0xAABB6655)});
}

// Whatever stops a write, the file on disk stays the last one written in full and the
// progress stays in memory for the rest of the run.
TEST_F(ProgressFile, FailedWriteLeavesTheOldFileWholeAndTheProgressInMemory)
{
    struct Case {
        const char* name;
        std::function<void(ProgressFile&)> breakWriting;
        std::function<void(ProgressFile&)> mend;
    };
    const rlimit originalLimit = [] {
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        return r;
    }();
    const Case cases[] = {
        {"a folder where the temporary file goes",
         [](ProgressFile& t) { fs::create_directory(t.temporary()); },
         [](ProgressFile& t) { fs::remove(t.temporary()); }},
        {"the disk fills up in the middle of the write",
         [&](ProgressFile&) {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = originalLimit;
             small.rlim_cur = 100;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&](ProgressFile&) { setrlimit(RLIMIT_FSIZE, &originalLimit); }},
        {"a read-only folder",
         [](ProgressFile& t) {
             fs::permissions(
                 t.dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         [](ProgressFile& t) {
             fs::permissions(t.dir, fs::perms::owner_all, fs::perm_options::add);
         }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "a read-only folder" && geteuid() == 0) {
            // Permissions do not stop the superuser; the other cases still run.
            continue;
        }
        initLevel_Info();
        writeGameInfo();
        const Bytes old = readFile(file());
        ASSERT_EQ(old.size(), 891u);

        fillWithMarkers();
        c.breakWriting(*this);
        writeGameInfo();
        c.mend(*this);

        EXPECT_EQ(readFile(file()), old);
        for (int i = 0; i < kLevelCount; ++i) {
            expectRecord(i, marker(i));
        }
        if (!fs::is_directory(temporary())) {
            EXPECT_FALSE(fs::exists(temporary()));
        }
    }
}
} // namespace
