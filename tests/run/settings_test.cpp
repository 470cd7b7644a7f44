#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "shoal-settings-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "shoal" / "settings.ini").string(); }
    void writeRaw(const std::string& text) const
    {
        fs::create_directories(dir_ / "shoal");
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
    s.width.reset();
    s.height.reset();
    ASSERT_TRUE(shoal::writeSettings(path(), s, problem));
    EXPECT_EQ(shoal::readSettings(path(), problem), s);
}

// Every kind of damage gives the defaults and one line that says what is wrong; nothing of a
// damaged file is half taken.
TEST_F(SettingsFile, DamagedFilesGiveTheDefaultsAndSayWhy)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no section", "sound = off\n"},
        {"not a pair", "[shoal]\nsound off\n"},
        {"bad switch", "[shoal]\nsound = off\nmusic = maybe\n"},
        {"bad size", "[shoal]\nwindow = 800by1000\n"},
        {"size out of limits", "[shoal]\nwindow = 1x99999\n"},
        {"unknown name", "[shoal]\nvolume = 11\n"},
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
    writeRaw("# mine\n\n[shoal]\n  music=off  \n; old\nwindow = 720x1280\r\n");
    std::string problem;
    const shoal::Settings s = shoal::readSettings(path(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(s.music);
    EXPECT_TRUE(s.sound);
    EXPECT_EQ(s.width, 720);
    EXPECT_EQ(s.height, 1280);
}

TEST_F(SettingsFile, AWriteThatCannotHappenSaysSoAndLeavesTheOldFile)
{
    writeRaw("[shoal]\nsound = off\n");
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    fs::permissions(dir_ / "shoal", fs::perms::owner_read | fs::perms::owner_exec);
    std::string problem;
    EXPECT_FALSE(shoal::writeSettings(path(), shoal::Settings{}, problem));
    EXPECT_NE(problem, "");
    fs::permissions(dir_ / "shoal", fs::perms::owner_all);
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

    writeRaw("[shoal]\nvolume = 11\n");
    std::string problem;
    EXPECT_EQ(shoal::readSettings(path(), problem), shoal::Settings{});
    EXPECT_NE(problem.find("settings.ini.bad"), std::string::npos) << problem;
    ASSERT_TRUE(shoal::writeSettings(path(), changed, problem)) << problem;
    std::ifstream aside(path() + ".bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "[shoal]\nvolume = 11\n");

    fs::remove(path());
    fs::create_directories(dir_ / "synced");
    std::ofstream(dir_ / "synced" / "settings.ini") << mine;
    fs::create_symlink(dir_ / "synced" / "settings.ini", path());
    ASSERT_TRUE(shoal::writeSettings(path(), changed, problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(shoal::readSettings((dir_ / "synced" / "settings.ini").string(), problem), changed);
}

TEST(SettingsPath, FollowsXdgConfigHomeElseHome)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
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
