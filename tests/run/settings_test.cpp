#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string that ends in them.
        std::string pattern = (fs::temp_directory_path() / "shoal-settings-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        std::error_code ec;
        // Access comes back before the removal, and the error code keeps a failed cleanup from
        // throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    // SetUp does not create the "shoal" folder, so a test that writes settings first also shows
    // that writeSettings makes it.
    std::string path() const { return (dir_ / "shoal" / "settings.ini").string(); }
    void writeRaw(const std::string& text) const
    {
        fs::create_directories(dir_ / "shoal");
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // test reads it.
        std::ofstream(path(), std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(SettingsFile, RoundTripsAndAMissingFileIsTheDefaultsQuietly)
{
    std::string problem;
    EXPECT_EQ(shoal::readSettings(path(), problem), shoal::Settings{});
    EXPECT_EQ(problem, "");

    shoal::Settings s;
    s.sound = false;
    s.fullscreen = true;
    s.width = 800;
    s.height = 1000;
    ASSERT_TRUE(shoal::writeSettings(path(), s, problem)) << problem;
    EXPECT_EQ(shoal::readSettings(path(), problem), s);
    EXPECT_EQ(problem, "");
    // Nothing but the file is left in its folder: the temporary was renamed over it.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "shoal"))
        entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);

    // A second write replaces the whole file.
    s.music = false;
    // Had the old window size survived in the file, 800 by 1000 would be read back and the
    // comparison would fail.
    s.width.reset();
    s.height.reset();
    ASSERT_TRUE(shoal::writeSettings(path(), s, problem));
    EXPECT_EQ(shoal::readSettings(path(), problem), s);
}

// A file that is not ours gives the defaults and one line that says what is wrong; nothing of
// it is half taken.
TEST_F(SettingsFile, DamagedFilesGiveTheDefaultsAndSayWhy)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no section", "sound = off\n"},
        {"not a pair", "[shoal]\nmusic = off\nsound off\n"},
        {"no name", "[shoal]\nmusic = off\n= off\n"},
        {"binary", std::string("\x7f"
                               "ELF\x02\x01\x01\0\0\0",
                               10)},
        {"too large", "[shoal]\n" + std::string(5000, '#') + "\n"},
    };
    for (const auto& [name, text] : cases) {
        writeRaw(text);
        std::string problem;
        EXPECT_EQ(shoal::readSettings(path(), problem), shoal::Settings{}) << name;
        EXPECT_NE(problem, "") << name;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << name;
    }

    // A folder where the file should be, and a file nobody may read.
    fs::remove(path());
    fs::create_directories(path());
    std::string problem;
    EXPECT_EQ(shoal::readSettings(path(), problem), shoal::Settings{});
    EXPECT_NE(problem, "");
    fs::remove(path());
    if (geteuid() != 0) {
        writeRaw("[shoal]\nsound = off\n");
        fs::permissions(path(), fs::perms::none);
        EXPECT_EQ(shoal::readSettings(path(), problem), shoal::Settings{});
        EXPECT_NE(problem, "");
    }
}

TEST_F(SettingsFile, CommentsBlankLinesAndSpacesAreAllowed)
{
    // The last line ends in a carriage return and a newline; the height must still read as 1280.
    writeRaw("# mine\n\n[shoal]\n  music=off  \n; old\nwindow = 720x1280\r\n");
    std::string problem;
    const shoal::Settings s = shoal::readSettings(path(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(s.music);
    // A name the file leaves out keeps its default, which for sound is on.
    EXPECT_TRUE(s.sound);
    EXPECT_EQ(s.width, 720);
    EXPECT_EQ(s.height, 1280);
}

TEST_F(SettingsFile, AWriteThatCannotHappenSaysSoAndLeavesTheOldFile)
{
    writeRaw("[shoal]\nsound = off\n");
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    // Without write permission on the folder, no temporary can be created there or renamed over
    // the old file.
    fs::permissions(dir_ / "shoal", fs::perms::owner_read | fs::perms::owner_exec);
    std::string problem;
    EXPECT_FALSE(shoal::writeSettings(path(), shoal::Settings{}, problem));
    EXPECT_NE(problem, "");
    // TearDown restores only the outer folder, so this one must be writable again for its file to
    // be deleted.
    fs::permissions(dir_ / "shoal", fs::perms::owner_all);
    // Sound is on by default, so reading off proves the old file is still there.
    EXPECT_FALSE(shoal::readSettings(path(), problem).sound);
}

// The player's own file is never lost to a save: what cannot be read or was made read-only stays
// as it is, a damaged one goes aside before the first save writes the defaults, and a link
// (into a synced folder, say) is written through.
TEST_F(SettingsFile, SavesNeverLoseThePlayersFile)
{
    const std::string mine = "[shoal]\nsound = off\nwindow = 720x1280\n";
    shoal::Settings changed;
    changed.music = false;
    for (const fs::perms perms : {fs::perms::none, fs::perms::owner_read}) {
        SCOPED_TRACE(static_cast<int>(perms));
        writeRaw(mine);
        fs::permissions(path(), perms);
        std::string problem;
        shoal::readSettings(path(), problem);
        EXPECT_EQ(problem.empty(), perms != fs::perms::none) << problem;
        EXPECT_FALSE(shoal::writeSettings(path(), changed, problem));
        EXPECT_NE(problem, "");
        EXPECT_EQ(fs::status(path()).permissions(), perms);
        fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(shoal::readSettings(path(), problem).width, 720);
    }

    writeRaw("[shoal]\nvolume 11\n");
    std::string problem;
    EXPECT_EQ(shoal::readSettings(path(), problem), shoal::Settings{});
    EXPECT_NE(problem.find("settings.ini.bad"), std::string::npos) << problem;
    ASSERT_TRUE(shoal::writeSettings(path(), changed, problem)) << problem;
    std::ifstream aside(path() + ".bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "[shoal]\nvolume 11\n");

    fs::remove(path());
    fs::create_directories(dir_ / "synced");
    std::ofstream(dir_ / "synced" / "settings.ini") << mine;
    fs::create_symlink(dir_ / "synced" / "settings.ini", path());
    ASSERT_TRUE(shoal::writeSettings(path(), changed, problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(shoal::readSettings((dir_ / "synced" / "settings.ini").string(), problem), changed);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a newer build wrote survives an older build's save: keys and sections it does not know,
// and a value it cannot read, which stands until the player changes that setting.
TEST_F(SettingsFile, ANewerBuildsFileSurvivesAnOlderBuildsSave)
{
    writeRaw("# Shoal's settings, written by the game.\n"
             "[shoal]\n"
             "sound = off\n"
             "music = quiet\n"
             "fullscreen = on\n"
             "window = 9000x16000\n"
             "volume = 7\n"
             "[controls]\n"
             "swap = shift-drag\n");
    std::string problem;
    shoal::Settings s = shoal::readSettings(path(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(s.sound);
    EXPECT_TRUE(s.music);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.width);

    s.sound = true;
    ASSERT_TRUE(shoal::writeSettings(path(), s, problem)) << problem;
    EXPECT_EQ(readAll(path()), "# Shoal's settings, written by the game.\n"
                               "[shoal]\n"
                               "sound = on\n"
                               "music = quiet\n"
                               "fullscreen = on\n"
                               "window = 9000x16000\n"
                               "volume = 7\n"
                               "[controls]\n"
                               "swap = shift-drag\n");

    s = shoal::readSettings(path(), problem);
    s.music = false;
    s.width = 720;
    s.height = 1280;
    ASSERT_TRUE(shoal::writeSettings(path(), s, problem)) << problem;
    EXPECT_EQ(readAll(path()), "# Shoal's settings, written by the game.\n"
                               "[shoal]\n"
                               "sound = on\n"
                               "music = off\n"
                               "fullscreen = on\n"
                               "window = 720x1280\n"
                               "volume = 7\n"
                               "[controls]\n"
                               "swap = shift-drag\n");
    EXPECT_TRUE(shoal::readSettings(path(), problem).unread.empty());
}

// One value this build cannot read leaves that key at its default and every other key as the
// file says; the key's last line counts, as it always has.
TEST_F(SettingsFile, OneBadValueLeavesTheOthers)
{
    struct Case {
        std::string line;
        std::string unread; // the value kept for writing back; empty: none
    };
    for (const Case& c : {Case{"music = maybe", "maybe"}, Case{"music = ON", "ON"},
                          Case{"window = 800by1000", "800by1000"},
                          Case{"window = 1x99999", "1x99999"}, Case{"window = 0x0", "0x0"},
                          Case{"window = 720x1280 ", ""}, Case{"music = maybe\nmusic = on", ""}}) {
        SCOPED_TRACE(c.line);
        writeRaw("[shoal]\nsound = off\n" + c.line + "\nfullscreen = on\n");
        std::string problem;
        const shoal::Settings s = shoal::readSettings(path(), problem);
        EXPECT_EQ(problem, "");
        EXPECT_FALSE(s.sound);
        EXPECT_TRUE(s.music);
        EXPECT_TRUE(s.fullscreen);
        EXPECT_EQ(s.width.has_value(), c.line == "window = 720x1280 ");
        if (c.unread.empty()) {
            EXPECT_TRUE(s.unread.empty());
        } else {
            ASSERT_EQ(s.unread.size(), 1u);
            EXPECT_EQ(s.unread.begin()->second, c.unread);
        }
    }
    // A readable line before an unreadable one does not count.
    writeRaw("[shoal]\nmusic = off\nmusic = maybe\n");
    std::string problem;
    EXPECT_TRUE(shoal::readSettings(path(), problem).music);
    // Unreadable values in another order than the game writes its keys read back the same.
    writeRaw("[shoal]\nsound = old\nwindow = 720xn\nmusic =1280\n");
    const shoal::Settings read = shoal::readSettings(path(), problem);
    EXPECT_EQ(read.unread.size(), 3u);
    EXPECT_EQ(shoal::parseSettings(shoal::formatSettings(read), problem), read);
}

// A file full of another build's keys is kept only as far as it stays readable once the game's
// own lines are added: saving never makes a file too large to read.
TEST_F(SettingsFile, WhatIsKeptNeverOutgrowsTheReader)
{
    std::string text = "[shoal]\n";
    for (int i = 0; text.size() < 4000; ++i)
        text += "k" + std::to_string(i) + "=" + std::string(20, 'v') + "\n";
    writeRaw(text);
    std::string problem;
    shoal::Settings s = shoal::readSettings(path(), problem);
    ASSERT_EQ(problem, "");
    ASSERT_FALSE(s.otherKeys.empty());
    EXPECT_EQ(s.otherKeys.front(), "k0=" + std::string(20, 'v'));
    s.sound = false;
    s.width = 8192;
    s.height = 8192;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(shoal::writeSettings(path(), s, problem)) << problem;
        EXPECT_LE(fs::file_size(path()), 4096u);
        EXPECT_EQ(shoal::readSettings(path(), problem), s);
        EXPECT_EQ(problem, "");
    }
}

// The table's own defaults are values of their kind, and each flag and parameter is one
// setting's.
TEST(SettingTable, DefaultsReadAsTheirKindAndNamesAreOnce)
{
    std::set<std::string_view> flags, queries, names;
    for (const shoal::Setting& s : shoal::kSettings) {
        SCOPED_TRACE(std::string(s.name));
        EXPECT_TRUE(names.insert(s.name).second);
        EXPECT_TRUE(s.flag.empty() || flags.insert(s.flag).second);
        EXPECT_TRUE(s.query.empty() || queries.insert(s.query).second);
        if (s.fallback.empty())
            continue;
        const auto value = shoal::readSetting(s, s.fallback);
        ASSERT_TRUE(value);
        EXPECT_EQ(shoal::settingText(s, *value), s.fallback);
    }
    EXPECT_FALSE(shoal::readSetting(shoal::setting("seed"), "4294967296"));
    EXPECT_FALSE(shoal::readSetting(shoal::setting("renderer"), "autox"));
    EXPECT_FALSE(shoal::readSetting(shoal::setting("renderer"), "accelerated|software"));
}

TEST(SettingsPath, FollowsXdgConfigHomeElseHome)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer serves
    // only to tell unset from empty.
    const std::string keepXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string keepHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(shoal::settingsPath(), "/tmp/cfg/shoal/settings.ini");
    // A relative XDG_CONFIG_HOME is to be ignored.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(shoal::settingsPath(), "/home/someone/.config/shoal/settings.ini");
    if (oldHome)
        setenv("HOME", keepHome.c_str(), 1);
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
