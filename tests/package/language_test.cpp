// The language of the pictures: which one a locale asks for, where a picture is read from in
// it, and the program's choice from LANGUAGE, the locale and --lang.

#include "app/language.h"
#include "platform/core/texture_cache.h"
#include "platform/core/words.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each row is a request and the folder name expected for it, with an empty string for English. An
// entry is tried with its country before its bare language, so fr_CA finds its own folder while
// fr_BE falls back to fr. In "sv:nl_BE:fr_BE" the first two entries have no folder and are passed
// over. In "sv:en_US:de" the English entry ends the search before de is reached.
TEST(PickLanguage, TakesTheFirstInstalledLanguageOfTheRequestMostPreciseFirst)
{
    const std::vector<std::string> installed = {"de", "fr", "fr_CA", "pt_BR"};
    const struct {
        const char* request;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "de"},
        {"de_AT.UTF-8@euro", "de"},
        {"de", "de"},
        {"fr_CA.UTF-8", "fr_CA"},
        {"fr_BE.UTF-8", "fr"},
        {"pt_BR.UTF-8", "pt_BR"},
        // Any other Portuguese reads the Brazilian words rather than English ones.
        {"pt_PT.UTF-8", "pt_BR"},
        {"pt", "pt_BR"},
        {"en_GB.UTF-8", ""},
        {"C.UTF-8", ""},
        {"C", ""},
        {"POSIX", ""},
        {"", ""},
        // Lists, as LANGUAGE gives them: the first entry with pictures wins, English ends them.
        {"de:en", "de"},
        {"sv:nl_BE:fr_BE", "fr"},
        {"sv:pt_PT:de", "pt_BR"},
        {"en:de", ""},
        {"sv:en_US:de", ""},
        {"sv:nb", ""},
        {"::de::", "de"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shoal::pickLanguage(c.request, installed), c.language) << c.request;
    EXPECT_EQ(shoal::pickLanguage("pt_PT", {"de"}), "") << "no Portuguese at all is English";
}

// Lets a test rewrite the four locale variables of its own process and puts them back afterwards.
// The tests that need it must go through set(), which covers all four at once, so nothing from the
// developer's shell or an earlier call leaks into an expectation.
class Environment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only variables that are set get saved, an empty value included, so absence from the list
        // means unset.
        for (const char* name : kNames)
            if (const char* v = std::getenv(name))
                saved_.emplace_back(name, v);
    }
    void TearDown() override
    {
        // Clearing all four first is what returns a variable to unset if it was unset before the
        // test; the loop after it only restores saved values.
        for (const char* name : kNames)
            unsetenv(name);
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    // A null argument removes the variable, while "" sets it to an empty value. The tests need
    // both, because an empty variable has to be skipped just as a missing one is.
    static void set(const char* lcAll, const char* lcMessages, const char* lang,
                    const char* language = nullptr)
    {
        const char* values[] = {lcAll, lcMessages, lang, language};
        for (int i = 0; i < 4; ++i) {
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    // The order must match the values array in set(), which pairs the two by index.
    static constexpr const char* kNames[4] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Environment, LcAllThenLcMessagesThenLangAndEmptyOnesAreSkipped)
{
    set("it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(shoal::messagesLocale(), "it_IT.UTF-8");
    set("", "fr_FR.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(shoal::messagesLocale(), "fr_FR.UTF-8");
    set(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(shoal::messagesLocale(), "de_DE.UTF-8");
    set(nullptr, nullptr, nullptr);
    EXPECT_EQ(shoal::messagesLocale(), "");
}

// LANGUAGE wins over a real locale, but the plain "C" locale switches it off, and so does having
// no locale at all. "C.UTF-8" does not count as plain "C": with LANGUAGE=de it still gives "de".
TEST_F(Environment, LanguageListGoesBeforeTheLocaleExceptUnderC)
{
    set(nullptr, nullptr, "fr_FR.UTF-8", "de:en");
    EXPECT_EQ(shoal::languagePreference(), "de:en");
    set(nullptr, "it_IT.UTF-8", "fr_FR.UTF-8", "");
    EXPECT_EQ(shoal::languagePreference(), "it_IT.UTF-8") << "an empty LANGUAGE is not set";
    set(nullptr, nullptr, "C.UTF-8", "de");
    EXPECT_EQ(shoal::languagePreference(), "de");
    set("C", nullptr, "fr_FR.UTF-8", "de");
    EXPECT_EQ(shoal::languagePreference(), "C");
    set(nullptr, nullptr, nullptr, "de");
    EXPECT_EQ(shoal::languagePreference(), "");
}

// A pack with a German folder that translates one picture of two.
class LanguagePack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("shoal-lang-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "lang" / "de");
        fs::create_directories(dir_ / "lang" / "pt_BR");
        for (const fs::path& p :
             {dir_ / "words.png", dir_ / "fish.png", dir_ / "lang/de/words.png"})
            std::ofstream(p) << "x";
        // A plain file beside the language folders, which installedLanguages() must not list.
        std::ofstream(dir_ / "lang" / "not-a-language.txt") << "x";
        savedDir_ = platform::assetsDir();
        platform::setAssetsDir(dir_.string());
    }
    void TearDown() override
    {
        platform::setPictureLanguage("");
        platform::setAssetsDir(savedDir_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string savedDir_;
};

TEST_F(LanguagePack, TranslatedPicturesComeFromTheLanguageFolderTheOthersFromEnglish)
{
    // The folder was set without a closing slash, yet the expected paths join base and name
    // directly, so assetsDir() has to end in one.
    const std::string& base = platform::assetsDir();
    EXPECT_EQ(platform::picturePath("words.png"), base + "words.png");
    platform::setPictureLanguage("de");
    EXPECT_EQ(platform::picturePath("words.png"), base + "lang/de/words.png");
    EXPECT_EQ(platform::picturePath("fish.png"), base + "fish.png");
    // There is no fr folder in this pack, so even the picture that German translates comes from
    // the top folder.
    platform::setPictureLanguage("fr");
    EXPECT_EQ(platform::picturePath("words.png"), base + "words.png");
}

// The notices the game shows at run time come from the language's catalogue.
TEST_F(LanguagePack, RunTimeWordsComeFromTheCatalogueElseStayEnglish)
{
    // The temporary stream closes at the end of this statement, so the catalogue is complete on
    // disk before German is chosen. Its entries cover a translation split over two strings, a
    // fuzzy one, escaped quotes, an empty translation and words with a context.
    std::ofstream(dir_ / "lang/de/words.po")
        << "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
           "msgid \"PROGRESS NOT SAVED\"\n"
           "msgstr \"FORTSCHRITT \"\n\"NICHT GESPEICHERT\"\n\n"
           "#, fuzzy\nmsgid \"GUESSED\"\nmsgstr \"GERATEN\"\n\n"
           "msgid \"SAY \\\"HI\\\"\"\nmsgstr \"SAG \\\"HALLO\\\"\"\n\n"
           "msgid \"NOT YET\"\nmsgstr \"\"\n\n"
           "msgctxt \"status pad\"\nmsgid \"LEVEL\"\nmsgstr \"STUFE\"\n"
           "msgid \"LEVEL\"\nmsgstr \"LEVEL-HINWEIS\"\n\n"
           "msgctxt \"column\"\nmsgid \"SCORE\"\nmsgstr \"PUNKTE\"\n";
    EXPECT_EQ(platform::words("PROGRESS NOT SAVED"), "PROGRESS NOT SAVED");
    platform::setPictureLanguage("de");
    EXPECT_EQ(platform::words("PROGRESS NOT SAVED"), "FORTSCHRITT NICHT GESPEICHERT");
    EXPECT_EQ(platform::words("SAY \"HI\""), "SAG \"HALLO\"");
    EXPECT_EQ(platform::words("GUESSED"), "GUESSED") << "a fuzzy translation is not used";
    EXPECT_EQ(platform::words("NOT YET"), "NOT YET");
    EXPECT_EQ(platform::words("UNKNOWN"), "UNKNOWN");
    // A picture's word with a context is not a notice's, even right before one without.
    EXPECT_EQ(platform::words("LEVEL"), "LEVEL-HINWEIS");
    // SCORE appears only under a context, so a lookup without one finds nothing and returns the
    // word itself.
    EXPECT_EQ(platform::words("SCORE"), "SCORE");
    platform::setPictureLanguage("pt_BR"); // a language folder without a catalogue
    EXPECT_EQ(platform::words("PROGRESS NOT SAVED"), "PROGRESS NOT SAVED");
}

// A catalogue is read as every kept file is: a FIFO there is not waited on and one far larger
// than any catalogue is not read into memory; the notices then stay English.
TEST_F(LanguagePack, CatalogueThatIsNoFileOrTooLargeLeavesTheWordsEnglish)
{
    platform::setPictureLanguage("de");
    const fs::path po = dir_ / "lang/de/words.po";
    fs::remove(po);
    ASSERT_EQ(::mkfifo(po.c_str(), 0600), 0);
    ::alarm(10);
    // Opening a FIFO for plain reading blocks until a writer comes. The alarm bounds that: if the
    // lookup hangs, SIGALRM ends the process after ten seconds, and alarm(0) cancels it once the
    // call has returned.
    EXPECT_EQ(platform::words("PROGRESS NOT SAVED"), "PROGRESS NOT SAVED");
    ::alarm(0);

    platform::setPictureLanguage("pt_BR");
    const fs::path big = dir_ / "lang/pt_BR/words.po";
    std::ofstream(big) << "msgid \"PROGRESS NOT SAVED\"\nmsgstr \"PROGRESSO\"\n";
    // Extends the file to 300 MiB without writing that much data. The valid entry stays at its
    // head, so reading just the beginning would wrongly give "PROGRESSO".
    ASSERT_EQ(::truncate(big.c_str(), 300L << 20), 0);
    EXPECT_EQ(platform::words("PROGRESS NOT SAVED"), "PROGRESS NOT SAVED");
    // An entry of the same form parses when handed over as text, so the English result above does
    // not come from its syntax.
    EXPECT_EQ(platform::parseWordsCatalogue("msgid \"A\"\nmsgstr \"B\"\n").at("A"), "B");
}

TEST_F(LanguagePack, InstalledLanguagesAreTheFoldersUnderLang)
{
    // The comparison is of whole vectors, so the order counts too: de before pt_BR.
    EXPECT_EQ(shoal::installedLanguages(dir_.string()), (std::vector<std::string>{"de", "pt_BR"}));
    EXPECT_TRUE(shoal::installedLanguages((dir_ / "nowhere").string()).empty());
}

// The program itself: its main menu in German under a German locale, and --lang over it.
std::string screenshot(const std::string& environment, const std::string& args,
                       const std::string& name)
{
    // The name argument separates the calls within one process, as the process id separates
    // processes; each run gets its own picture and an unused data folder.
    const fs::path png = fs::temp_directory_path() /
                         ("shoal-lang-shot-" + std::to_string(::getpid()) + "-" + name + ".png");
    const fs::path data =
        fs::temp_directory_path() / ("shoal-lang-data-" + std::to_string(::getpid()) + "-" + name);
    // The inherited locale variables are removed so that the environment argument decides. LANG is
    // not among them, so each caller has to give it. Error output is joined to the normal output
    // to appear in a failure message.
    const std::string cmd = "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE " + environment + " " +
                            SHOAL_BINARY + " --mute --assets " SHOAL_ASSETS_DIR " --data-dir " +
                            data.string() + " " + args + " --screenshot 9 " + png.string() +
                            " 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return "cannot run " + cmd;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    // Reads to the end before pclose(), since a child with much to say would otherwise stall on a
    // full pipe or be cut off.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        output.append(buf.data(), n);
    const int status = pclose(p);
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(png);
    fs::remove_all(data);
    // A picture that was never written reads as no bytes, so it counts as a failure even after a
    // clean exit. The text begins with "failed", which the caller looks for at position 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.empty())
        return "failed: " + cmd + "\n" + output;
    return bytes;
}

// Takes one English and one German picture as references and compares the other runs with them
// byte for byte. This relies on the same screen giving an identical file at second 9 in every run.
TEST(ProgramLanguage, LocaleAndLanguageListPickThePicturesAndLangOverridesThem)
{
    const std::string english = screenshot("LANG=C.UTF-8", "", "c");
    const std::string german = screenshot("LANG=de_DE.UTF-8", "", "de");
    ASSERT_NE(english.rfind("failed", 0), 0u) << english;
    ASSERT_NE(german.rfind("failed", 0), 0u) << german;
    // Without this check the comparisons below would also hold for a program that ignored the
    // language.
    EXPECT_NE(german, english) << "a German locale shows the English main menu";
    EXPECT_EQ(screenshot("LANG=de_DE.UTF-8", "--lang en", "de-en"), english);
    EXPECT_EQ(screenshot("LANG=C.UTF-8", "--lang de", "c-de"), german);
    EXPECT_EQ(screenshot("LANG=C.UTF-8 LC_MESSAGES=de_DE.UTF-8", "", "messages"), german);
    // The list beats the French locale: sv is passed over and de is taken.
    EXPECT_EQ(screenshot("LANG=fr_FR.UTF-8 LANGUAGE=sv:de:en", "", "list"), german);
}

} // namespace
