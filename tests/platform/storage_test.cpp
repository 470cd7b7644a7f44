/*
 * Checks the functions that read, replace, set aside and lock small files kept in a folder, using
 * a real temporary folder and real links, FIFOs, permissions and processes. The fixture makes a
 * fresh folder for each test and removes it afterwards. Tables of cases build one awkward path
 * each, call the function and compare its status and the file left on disk. The last two tests
 * fork a child, once to get the id of a finished process and once to hold a lock from outside.
 */
#include "platform/core/storage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::ReadStatus;

class KeptFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "shoal-storage-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a string
        // that can be changed, and dir is set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // Tests leave entries without owner permissions, so these are given back before the folder
        // is removed. Passing an error code keeps a failed permission change or removal, such as
        // on a dangling link, from throwing.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    static void put(const std::string& path, const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file when put returns. An existing file is cut to the new text.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string get(const std::string& path)
    {
        // A file that cannot be opened reads as no bytes, so callers must make it readable first
        // if they want to see its contents.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> entries(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // Directory iteration has no set order, so names are sorted to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
};

TEST_F(KeptFile, ReadsOnlyRegularFilesWithinTheirSize)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool prefixOnly;
        ReadStatus status;
        std::string bytes;
    };
    // The limit passed below is 8 bytes: eight fit, nine are refused, and with prefixOnly the
    // first eight of nine are returned. An ASSERT inside one of these lambdas leaves only the
    // lambda, not the test.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, false, ReadStatus::Missing, ""},
        {"empty", [](const std::string& p) { put(p, ""); }, false, ReadStatus::Ok, ""},
        {"exactly the limit", [](const std::string& p) { put(p, "12345678"); }, false,
         ReadStatus::Ok, "12345678"},
        {"one byte over", [](const std::string& p) { put(p, "123456789"); }, false,
         ReadStatus::TooLarge, ""},
        {"over, taking the first bytes", [](const std::string& p) { put(p, "123456789"); }, true,
         ReadStatus::Ok, "12345678"},
        // Sparse: a gigabyte on paper, nothing on disk, and only nine bytes of it are read.
        {"a gigabyte",
         [](const std::string& p) { ASSERT_EQ(::truncate((put(p, ""), p.c_str()), 1L << 30), 0); },
         false, ReadStatus::TooLarge, ""},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false,
         ReadStatus::Unusable, ""},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, false,
         ReadStatus::Unusable, ""},
        {"no read permission (even for root)",
         [](const std::string& p) {
             // Written before the permissions are taken away, because afterwards an ordinary user
             // could not open the file to fill it.
             put(p, "secret");
             fs::permissions(p, fs::perms::none);
         },
         false, ReadStatus::Unusable, ""},
        {"a link to a file",
         [this](const std::string& p) {
             // The link holds the bare name "real", which is resolved from the folder the link is
             // in, here the test's own.
             put(at("real"), "linked");
             fs::create_symlink("real", p);
         },
         false, ReadStatus::Ok, "linked"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = at("case" + std::to_string(n++));
        c.make(path);
        ::alarm(10); // a blocking open of the FIFO would wait for ever
        // If the call hangs, SIGALRM ends the whole test process. The alarm is cancelled straight
        // after, so that it cannot go off during a later case.
        const platform::ReadResult r = platform::readKeptFile(path, 8, c.prefixOnly);
        ::alarm(0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.bytes, c.bytes);
        // A reason is given for the two failures, TooLarge and Unusable. A missing file is an
        // ordinary answer and carries none.
        EXPECT_EQ(r.why.empty(), c.status == ReadStatus::Ok || c.status == ReadStatus::Missing);
    }
}

TEST_F(KeptFile, WriteReplacesWholeThroughLinksAndKeepsTheMode)
{
    std::string why;
    // A new file: the umask's mode, and nothing else left in the folder.
    const mode_t mask = ::umask(022);
    // With a umask of 022 the usual 0666 of a new file becomes 0644, the mode compared below. The
    // umask is set here so that the result does not depend on the user's own.
    ASSERT_TRUE(platform::writeKeptFile(at("new"), "one", why)) << why;
    ::umask(mask);
    EXPECT_EQ(get(at("new")), "one");
    EXPECT_EQ(fs::status(at("new")).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                       fs::perms::group_read |
                                                       fs::perms::others_read);
    // A replaced file keeps the mode its owner gave it.
    fs::permissions(at("new"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(platform::writeKeptFile(at("new"), "a longer second text", why)) << why;
    EXPECT_EQ(get(at("new")), "a longer second text");
    EXPECT_EQ(fs::status(at("new")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // One name in the folder shows that neither write left a temporary file behind.
    EXPECT_EQ(entries(dir), std::vector<std::string>{"new"});
    // Even the mode a new file would ask for before the umask (a folder shared on purpose),
    // by either writer.
    fs::permissions(at("new"), fs::perms(0666));
    // Under this umask a file created with 0666 ends up as 0644, so keeping 0666 takes more than
    // asking for it on creation. The umask holds for the whole process and is put back before the
    // assertion, which may leave the test.
    const mode_t shared = ::umask(022);
    const bool whole = platform::writeKeptFile(at("new"), "shared", why);
    const bool below = platform::writeKeptFileBelow(dir.string(), "new", "shared below", why);
    ::umask(shared);
    ASSERT_TRUE(whole && below) << why;
    EXPECT_EQ(fs::status(at("new")).permissions(), fs::perms(0666));

    // Links stay links; their targets (made when dangling) get the bytes.
    fs::create_directory(dir / "synced");
    // The target does not exist yet. The write to "chain" has to follow two links, chain to
    // dangling to synced/real, and create the file in the other folder, leaving no temporary there
    // either.
    fs::create_symlink("synced/real", dir / "dangling");
    fs::create_symlink("dangling", dir / "chain");
    ASSERT_TRUE(platform::writeKeptFile(at("chain"), "through", why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "chain"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(get(at("synced/real")), "through");
    EXPECT_EQ(entries(dir / "synced"), std::vector<std::string>{"real"});

    // Each link points at the other, so following them never reaches a file. The write has to give
    // up with a reason and not keep going round.
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    EXPECT_FALSE(platform::writeKeptFile(at("loop-a"), "x", why));
    EXPECT_NE(why, "");
}

TEST_F(KeptFile, WriteLeavesWhatThePlayerCannotReadOrMadeReadOnly)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // Replacing a file by rename needs rights on the folder only, so the file's own mode would not
    // stop it. These cases demand a refusal all the same.
    const Case cases[] = {
        {"read-only",
         [](const std::string& p) {
             put(p, "mine");
             fs::permissions(p, fs::perms::owner_read);
         }},
        {"unreadable",
         [](const std::string& p) {
             put(p, "mine");
             fs::permissions(p, fs::perms::owner_write);
         }},
        {"mode 000",
         [](const std::string& p) {
             put(p, "mine");
             fs::permissions(p, fs::perms::none);
         }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a link to a read-only file",
         [this](const std::string& p) {
             put(at("target"), "mine");
             fs::permissions(at("target"), fs::perms::owner_read);
             fs::create_symlink("target", p);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = at("case" + std::to_string(n++));
        c.make(path);
        // symlink_status looks at the path itself, so for the link case type and mode are those of
        // the link, and a link replaced by a plain file would be noticed.
        const auto type = fs::symlink_status(path).type();
        const auto perms = fs::symlink_status(path).permissions();
        std::string why;
        ::alarm(10);
        EXPECT_FALSE(platform::writeKeptFile(path, "new bytes", why));
        ::alarm(0);
        EXPECT_NE(why, "");
        EXPECT_EQ(fs::symlink_status(path).type(), type);
        EXPECT_EQ(fs::symlink_status(path).permissions(), perms);
        // Only plain files can be compared here; the link's target is checked after the loop. Read
        // permission is added first because two of the cases took it away, and only after the mode
        // has been compared.
        if (type == fs::file_type::regular) {
            fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
            EXPECT_EQ(get(path), "mine");
        }
    }
    EXPECT_EQ(get(at("target")), "mine");
    // No temporary file of a refused write is left behind.
    for (const std::string& name : entries(dir))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(KeptFile, DamagedFilesGoAsideWithoutReplacingOneSetAsideBefore)
{
    std::string why;
    put(at("scores"), "first");
    EXPECT_EQ(platform::setAsideKeptFile(at("scores"), why), at("scores.bad"));
    put(at("scores"), "second");
    // The name "scores.bad" is taken by the first file, so a number is added, and the next one
    // goes to "scores.bad.2". The contents are compared below to show that no earlier file was
    // overwritten.
    EXPECT_EQ(platform::setAsideKeptFile(at("scores"), why), at("scores.bad.1"));
    put(at("target"), "third");
    fs::create_symlink("target", dir / "scores");
    EXPECT_EQ(platform::setAsideKeptFile(at("scores"), why), at("scores.bad.2"));
    EXPECT_EQ(get(at("scores.bad")), "first");
    EXPECT_EQ(get(at("scores.bad.1")), "second");
    EXPECT_TRUE(fs::is_symlink(dir / "scores.bad.2")); // the link moved, its target stayed
    EXPECT_EQ(get(at("target")), "third");
    EXPECT_FALSE(fs::exists(dir / "scores"));
    // Nothing is called "scores" any more, so there is nothing to move and the call has to report
    // a failure.
    EXPECT_EQ(platform::setAsideKeptFile(at("scores"), why), "");
    EXPECT_NE(why, "");
}

TEST_F(KeptFile, TemporariesOfDeadWritersAreSweptAndNothingElse)
{
    // The child ends at once and is then waited for. Until that wait its id would still belong to
    // a zombie process and could look alive.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    // The parent process of the test serves as a writer that is still running, so files carrying
    // its id must stay.
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {
        "settings.ini.tmp." + dead + ".9c3e1a7b5d20f4e8", "settings.ini.new." + dead,
        "settings.ini.Qx7b2K", // an old build's random name, long finished
    };
    const std::vector<std::string> kept = {
        "settings.ini",
        "settings.ini.tmp." + alive + ".00ff",
        "settings.ini.new." + alive,
        "settings.ini.backup", // a word, not a random name
        "settings.ini.bad",
        "settings.ini.Zr4m9P", // random, but written just now: its writer may be at work
        "other.ini.tmp." + dead + ".00ff",
    };
    for (const auto& name : stale)
        put(at(name), "x");
    for (const auto& name : kept)
        put(at(name), "x");
    // Age decides only for the random-looking name: an hour old it is swept, while the one just
    // written stays. The backup is made equally old to show that age alone is not enough. Times
    // are set after the files are written, since writing would renew them.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(dir / "settings.ini.Qx7b2K", old);
    fs::last_write_time(dir / "settings.ini.backup", old);
    platform::removeStaleTemporaries(at("settings.ini"));
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir), expected);
}

TEST_F(KeptFile, ALockHeldElsewhereIsAReportedFailureInBoundedTime)
{
    // One pipe for each direction: the child reports on the first that it has tried the lock, and
    // waits on the second until it may end.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves through _exit, which runs no destructors, so its lock is given up by
        // the end of the process and not by FolderLock itself.
        const platform::FolderLock lock(dir.string(), 1.0);
        char c = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has reported, so the attempt below surely meets a lock that is
    // already held.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const auto start = std::chrono::steady_clock::now();
    {
        const platform::FolderLock lock(dir.string(), 0.2);
        EXPECT_FALSE(lock.held());
        EXPECT_NE(lock.why(), "");
    }
    // The wait asked for is 0.2 s. The limit of five seconds leaves room for a slow machine and
    // still catches a wait without end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    (void)!::write(release[1], &c, 1);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now, so its lock is gone and the same short wait is enough.
    const platform::FolderLock lock(dir.string(), 0.2);
    EXPECT_TRUE(lock.held()) << lock.why();
    EXPECT_EQ(entries(dir), std::vector<std::string>{}); // the folder itself is the lock
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

} // namespace
