// Scripted runs of the whole game on the headless backend: navigation by the dump's own
// places, a swap that makes a line, replays that must match byte for byte, and the recorder.
#include "app/command_line.h"
#include "app/run/bots.h"
#include "app/run/dump_json.h"
#include "app/run/headless_run.h"
#include "app/run/recorder.h"
#include "app/run/run.h"
#include "app/run/script.h"
#include "app/run/state_dump.h"

#include "board/lines.h"
#include "board/move_check.h"
#include "host/host.h"
#include "platform/core/storage.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "screens/menus/level_select.h"
#include "screens/menus/main_menu.h"
#include "shell/app.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shoal::Json;

// Reads the bytes unchanged, so two dumps can be compared exactly. A file that cannot be opened
// gives an empty string, which dump() then reports as no JSON.
std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Three decimals, so 7.5 becomes "7.500". That is enough to aim a tap or name a round time, but
// too coarse to name the exact frame on which a run stopped.
std::string fmt(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Gives each test a fresh temporary folder for its scripts, dumps and data. The helpers build on
// each other: script() writes a file, run() plays it through the real command line, dump() parses
// what came out, and runTo() joins the three so that toLevelOne() can find its way by looking at
// one dump after another.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "shoal-run-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer; the folder's final name is read back from it.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // With the error code given, a failed removal is ignored instead of throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path path(const std::string& name) const { return dir_ / name; }

    // A data directory of its own for every run, so no run sees another's progress file.
    int run(std::vector<std::string> args, const std::function<void()>& atEnd = {})
    {
        const fs::path data = path("data" + std::to_string(runs_++));
        fs::create_directories(data);
        // The common options go in front of the caller's, and --size goes behind them when the
        // test has set one.
        args.insert(args.begin(),
                    {"--headless", "--data-dir", data.string(), "--dump-dir", dir_.string()});
        if (!size_.empty())
            args.insert(args.end(), {"--size", size_});
        shoal::CommandLine command;
        // A value here means the command line already decided the exit code, so no game is run and
        // atEnd is not called.
        if (const auto exitCode = shoal::parseCommandLine(args, command))
            return *exitCode;
        EXPECT_EQ(command.mode, shoal::Mode::Headless);
        return shoal::runHeadlessInspecting(command.headless, atEnd);
    }

    fs::path script(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a run opens it. A second call with the same name replaces the text.
        std::ofstream(path(name)) << text;
        return path(name);
    }

    Json dump(const std::string& name)
    {
        Json j;
        // The last argument turns parse exceptions off: bad text comes back as a discarded value,
        // and the check below names the file.
        j = Json::parse(readText(path(name)), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << name << " is not JSON";
        return j;
    }

    // Runs `text` until `until` and returns the final dump.
    Json runTo(const std::string& text, double until, long seed = 7)
    {
        // Each call plays from the splash again with a fresh data folder, and overwrites nav.txt
        // and nav.json. A test that reads nav.json afterwards therefore sees the most recent call.
        const auto s = script("nav.txt", text);
        EXPECT_EQ(run({"--seed", std::to_string(seed), "--script", s.string(), "--until",
                       fmt(until), "--dump", path("nav.json").string()}),
                  0);
        return dump("nav.json");
    }

    // Makes one script line that taps the centre of a shown member, such as "7.500 tap 320.000
    // 400.000". A member that is not shown fails the check and falls back to (0, 0), so the helper
    // still returns a line.
    static std::string tapOn(double time, const Json& d, const std::string& member)
    {
        EXPECT_TRUE(d.at("places").contains(member)) << member << " is not shown";
        const Json& p = d.at("places").value(member, Json::array({0.0, 0.0}));
        return fmt(time) + " tap " + fmt(p.at(0).get<double>()) + " " + fmt(p.at(1).get<double>()) +
               "\n";
    }

    // From the splash to level 1 through the menus, aiming every tap with the dump's places.
    // The game screen runs from 9 s on.
    std::string toLevelOne(long seed = 7)
    {
        // The script grows by one tap a step. Each dump is taken at the very time of the next tap,
        // so the place it gives is the one the tap will meet when the longer script is played from
        // the start.
        std::string text;
        Json d = runTo(text, 7.5, seed);
        EXPECT_EQ(d.at("screen").get<std::string>(), "MainMenu");
        text += tapOn(7.5, d, "playButton");
        d = runTo(text, 8.0, seed);
        text += tapOn(8.0, d, "levelsButton");
        d = runTo(text, 8.5, seed);
        EXPECT_EQ(d.at("screen").get<std::string>(), "LevelSelect");
        text += tapOn(8.5, d, "levelTiles[0]");
        d = runTo(text, 9.0, seed);
        EXPECT_EQ(d.at("screen").get<std::string>(), "GameScene");
        EXPECT_EQ(d.at("game").at("curLevel").get<long>(), 1);
        return text;
    }

    fs::path dir_;
    // Numbers the data folders, data0, data1 and so on, so that runs within one test stay apart.
    int runs_ = 0;
    std::string size_; // --size of every run, when set
};

// A rectangle from its bottom left corner, with y growing upwards. The comparisons in overlaps()
// are strict, so boxes that merely touch do not overlap: one that ends at x = 10 is clear of one
// that starts there.
struct Box {
    double x, y, w, h;
    double right() const { return x + w; }
    double top() const { return y + h; }
    bool overlaps(const Box& o) const
    {
        return x < o.right() && o.x < right() && y < o.top() && o.y < top();
    }
};

// Throws if the dump has no such box, so callers check with contains() first where they want a
// readable failure.
Box boxOf(const Json& d, const std::string& name)
{
    const Json& b = d.at("boxes").at(name);
    return {b.at(0).get<double>(), b.at(1).get<double>(), b.at(2).get<double>(),
            b.at(3).get<double>()};
}

TEST_F(HeadlessRun, BoxesGiveEveryShownMemberWithItsPlaceAtTheCentre)
{
    // The returned script is not needed here; the call's last run has left nav.json showing level
    // 1 at 9 s.
    toLevelOne();
    const Json d = dump("nav.json");
    ASSERT_TRUE(d.contains("boxes"));
    for (const auto& [name, place] : d.at("places").items()) {
        ASSERT_TRUE(d.at("boxes").contains(name)) << name;
        const Box b = boxOf(d, name);
        EXPECT_NEAR(b.x + b.w / 2, place.at(0).get<double>(), 1e-3) << name;
        EXPECT_NEAR(b.y + b.h / 2, place.at(1).get<double>(), 1e-3) << name;
    }
    // The cells fill the screen's width over their band of its height.
    const Box board = boxOf(d, "board");
    // At 640 x 1136 the band starts at 0.175 * 1136 = 198.8 and is 0.569 * 1136, about 646.4,
    // high.
    EXPECT_NEAR(board.x, 0, 1e-3);
    EXPECT_NEAR(board.w, 640, 1e-3);
    EXPECT_NEAR(board.y, 0.175 * 1136, 0.01);
    EXPECT_NEAR(board.h, 0.569 * 1136, 0.01);
    // The members no fixed list names: the numbers by the bars.
    for (const char* name : {"targetLabel", "timeLabel"}) {
        ASSERT_TRUE(d.at("boxes").contains(name)) << name;
        EXPECT_FALSE(boxOf(d, name).overlaps(board)) << name;
    }
    // A level in play shows no game-over label, and a hidden member must have no box at all.
    EXPECT_FALSE(d.at("boxes").contains("gameOverLabel"));
}

// Rebuilds the board from a dump so that the rules can be run on it outside the game. Cells are
// stored row by row from the bottom: index k is row * kBoardCols + column. Fields other than the
// three copied here stay zero.
Cells cellsOf(const Json& dump)
{
    Cells cells{};
    for (int k = 0; k < kBoardCells; ++k) {
        const Json& c = dump.at("game").at("cells").at(static_cast<std::size_t>(k));
        cells[k].color = static_cast<int>(c.at("color").get<long>());
        cells[k].kind = static_cast<int>(c.at("kind").get<long>());
        cells[k].locked = static_cast<int>(c.at("locked").get<long>());
    }
    return cells;
}

// A swap in the terms of the script verb: the cell's row and column and a direction. A null dir
// means that none was found.
struct Swap {
    int row = -1, col = -1;
    const char* dir = nullptr;
};

// The first swap to the right or upwards that lines up three, found with the board rules.
Swap swapMakingALine(const Cells& cells)
{
    // Right and up are enough to try each pair of neighbours once, since a swap to the left or
    // down is the same pair seen from the other cell. The -1 keeps the last column and the top row
    // from reaching past the board.
    for (int k = 0; k < kBoardCells; ++k) {
        const int row = k / kBoardCols, col = k % kBoardCols;
        const std::pair<int, const char*> options[] = {
            {col + 1 < kBoardCols ? k + 1 : -1, "right"},
            {row + 1 < kBoardRows ? k + kBoardCols : -1, "up"}};
        for (const auto& [to, dir] : options) {
            if (to < 0)
                continue;
            // Every try starts from the untouched board, so one swap cannot leave pieces behind
            // for the next.
            Cells copy = cells;
            std::swap(copy[k], copy[to]);
            CellInts marks{};
            rules::searchLines(copy, marks, k, to, 0);
            for (int m : marks)
                if (m == kCodeRemove)
                    return {row, col, dir};
        }
    }
    return {};
}

TEST_F(HeadlessRun, ScriptedSwapThatMakesALineScoresAndRefills)
{
    const std::string nav = toLevelOne();
    const Json start = runTo(nav, 9.0);
    const Swap swap = swapMakingALine(cellsOf(start));
    ASSERT_NE(swap.dir, nullptr) << "the deal holds no line-making swap";

    // The dump and the swap share the time 9, and the dump's line comes first, so before.json
    // shows the board not yet touched.
    const std::string text = nav + "9 dump before.json\n" + "9 swap " + std::to_string(swap.row) +
                             " " + std::to_string(swap.col) + " " + swap.dir + "\n" +
                             "12 dump after.json\n";
    ASSERT_EQ(run({"--seed", "7", "--script", script("swap.txt", text).string()}), 0);
    const Json before = dump("before.json");
    const Json after = dump("after.json");

    EXPECT_EQ(before.at("game").at("score").get<long>(), 0);
    EXPECT_TRUE(before.at("game").at("inputEnabled").get<bool>());
    // The same seed and taps must lead to the same game state, or the swap worked out from the
    // earlier run might make no line in this one.
    EXPECT_EQ(before.at("game").dump(), start.at("game").dump());

    EXPECT_GE(after.at("game").at("score").get<long>(), 300);
    // Three seconds are enough for the chain to end: booked, shown, and open for the next swap.
    EXPECT_TRUE(after.at("game").at("inputEnabled").get<bool>());
    EXPECT_EQ(after.at("game").at("displayScore").get<long>(),
              after.at("game").at("score").get<long>());
    EXPECT_EQ(after.at("game").at("scoreLabel").get<std::string>(),
              std::to_string(after.at("game").at("score").get<long>()));
    EXPECT_NE(after.at("game").at("cells").dump(), before.at("game").at("cells").dump());
    // A cell outside 1 to 8 would mean that the refill left a gap or that a removal mark stayed on
    // the board.
    for (std::size_t k = 0; k < kBoardCells; ++k) {
        const int color =
            static_cast<int>(after.at("game").at("cells").at(k).at("color").get<long>());
        EXPECT_TRUE(color >= 1 && color <= 8) << "cell " << k << " colour " << color;
    }
    EXPECT_NEAR(after.at("time").get<double>(), 12.0, 1e-3);
    EXPECT_GT(after.at("game").at("levelElapsed").get<double>(),
              before.at("game").at("levelElapsed").get<double>());

    bool swapSound = false;
    const Json& audio = after.at("audio");
    // The time limit leaves out sounds logged before the swap was made.
    for (std::size_t i = 0; i < audio.size(); ++i)
        swapSound |= audio.at(i).at("file").get<std::string>() == "swapmusic.mp3" &&
                     audio.at(i).at("time").get<double>() >= 9.0;
    EXPECT_TRUE(swapSound);
}

TEST_F(HeadlessRun, SameSeedAndScriptGiveByteIdenticalDumpsAndAnotherSeedDoesNot)
{
    const std::string text = toLevelOne() + "9.5 swap 3 2 left\n10 cell 4 4\n10.5 cell 4 3\n"
                                            "11 background\n13 foreground\n14 swap 5 1 up\n";
    const auto s = script("play.txt", text).string();
    // Differs between calls in nothing but the seed and the output name; each run also gets an
    // empty data folder, so progress saved by the first cannot change the second.
    auto playTo = [&](const std::string& out, const std::string& seed) {
        EXPECT_EQ(
            run({"--seed", seed, "--script", s, "--until", "20", "--dump", path(out).string()}), 0);
        return readText(path(out));
    };
    const std::string first = playTo("a.json", "7");
    const std::string second = playTo("b.json", "7");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);

    Json a;
    a = Json::parse(first, nullptr, false);
    ASSERT_FALSE(a.is_discarded());
    EXPECT_EQ(a.at("screen").get<std::string>(), "GameScene");
    // Two seconds in the background stop the game's clock, not the script's.
    EXPECT_NEAR(a.at("time").get<double>(), 18.0, 1e-3);

    Json other;
    other = Json::parse(playTo("c.json", "8"), nullptr, false);
    ASSERT_FALSE(other.is_discarded());
    // The cells alone are compared, so the difference must come from the deal and not from some
    // other field of the dump.
    EXPECT_NE(other.at("game").at("cells").dump(), a.at("game").at("cells").dump());
}

TEST_F(HeadlessRun, EventsRunOnTheFirstFrameAtOrAfterTheirTimeUntilQuit)
{
    auto at = [&](const char* time, const std::string& name) {
        return std::string(time) + " dump " + name + "\n";
    };
    const std::string text = at("0", "f0.json") + at("0.01", "f1.json") +
                             at("0.0416667", "f1b.json") + at("0.05", "f2.json") +
                             "1 background\n" + at("2", "bg.json") + "3 foreground\n" +
                             at("4", "fg.json") + "5 quit\n" + at("6", "never.json");
    ASSERT_EQ(run({"--script", script("times.txt", text).string(), "--until", "60", "--dump",
                   path("end.json").string()}),
              0);
    // Frames last 1/24 s, and an event waits for the first frame not before its time: 0.01 runs on
    // frame 1 and 0.05, which is 1.2 frames, on frame 2. The time 0.0416667 lies a hair above 1/24
    // and still counts as frame 1. Frames stand still from second 1 to 3, so the dump at 2 shows
    // frame 24, the one at 4 shows 48, and the quit at 5 ends on 72.
    const std::pair<const char*, long> frames[] = {
        {"f0.json", 0},  {"f1.json", 1},  {"f1b.json", 1}, {"f2.json", 2},
        {"bg.json", 24}, {"fg.json", 48}, {"end.json", 72}};
    for (const auto& [name, frame] : frames) {
        const Json d = dump(name);
        EXPECT_EQ(d.at("frame").get<long>(), frame) << name;
        EXPECT_NEAR(d.at("time").get<double>(), frame / 24.0, 1e-4) << name;
    }
    EXPECT_EQ(dump("f0.json").at("screen").get<std::string>(), "Splash");
    // The quit at 5 ends the run well before --until, so the event at 6 is never reached, while
    // the final dump is still written.
    EXPECT_FALSE(fs::exists(path("never.json")));
}

// The trophy opens the game's own leaderboard over the level, with or without a window: the
// level's clock stands under it, Escape closes it and only it, and the clock runs on after.
TEST_F(HeadlessRun, TrophyHoldsTheLevelUnderTheLeaderboardUntilEscape)
{
    const std::string start = toLevelOne();
    // The button's place is read from a run that stops at 10 s, the moment of the tap.
    const std::string text = start + tapOn(10, runTo(start, 10), "leaderboardButton") +
                             "10.5 dump open.json\n19 dump held.json\n19.5 key escape\n"
                             "20 dump closed.json\n25 dump later.json\n";
    ASSERT_EQ(run({"--seed", "7", "--script", script("trophy.txt", text).string()}), 0);
    const Json open = dump("open.json"), held = dump("held.json");
    const Json closed = dump("closed.json"), later = dump("later.json");

    // Reduces the host log to the call names, in order, so that the calls to one hook can be
    // counted.
    auto names = [](const Json& log) {
        std::vector<std::string> out;
        for (const Json& call : log)
            out.push_back(call.at("name").get<std::string>());
        return out;
    };
    const std::vector<std::string> calls = names(open.at("host"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "onLeaderboard"), 1);

    auto shown = [](const Json& d, const char* member) { return d.at("places").contains(member); };
    for (const Json* d : {&open, &held}) {
        EXPECT_TRUE(d->at("shared").at("paused").get<bool>());
        EXPECT_TRUE(d->at("game").at("dialogShown").get<bool>());
        // Under the panel nothing else takes a touch.
        EXPECT_FALSE(shown(*d, "pauseButton"));
        EXPECT_FALSE(shown(*d, "leaderboardButton"));
    }
    // The two dumps are 8.5 s apart, so equal values show that the level's clock really stood
    // still under the panel.
    EXPECT_EQ(held.at("game").at("timeBarPercent"), open.at("game").at("timeBarPercent"));
    EXPECT_EQ(held.at("game").at("levelElapsed"), open.at("game").at("levelElapsed"));

    // Escape gives the level back as it was, not paused under the pause menu.
    EXPECT_FALSE(closed.at("shared").at("paused").get<bool>());
    EXPECT_FALSE(closed.at("game").at("dialogShown").get<bool>());
    EXPECT_FALSE(shown(closed, "pauseMask"));
    EXPECT_TRUE(shown(closed, "pauseButton"));
    // The bar runs down while the elapsed time goes up. The dumps are 5 s apart; asking for more
    // than 4.9 leaves room for frame steps.
    EXPECT_LT(later.at("game").at("timeBarPercent").get<double>(),
              closed.at("game").at("timeBarPercent").get<double>());
    EXPECT_GT(later.at("game").at("levelElapsed").get<double>(),
              closed.at("game").at("levelElapsed").get<double>() + 4.9);
}

TEST_F(HeadlessRun, CellVerbTapsThatCellCountingRowsFromTheBottom)
{
    // The verb takes the row before the column, so "cell 3 2" is index 3 * 6 + 2 = 20 and "cell 7
    // 0" is 42. The dump after each tap comes 0.1 s later, which gives the game frames to handle
    // the touch.
    const std::string text =
        toLevelOne() + "9 cell 3 2\n9.1 dump sel.json\n9.5 cell 7 0\n9.6 dump top.json\n";
    ASSERT_EQ(run({"--seed", "7", "--script", script("cells.txt", text).string()}), 0);
    const Json sel = dump("sel.json");
    EXPECT_TRUE(sel.at("game").at("pieceSelected").get<bool>());
    EXPECT_EQ(sel.at("game").at("selectedIndex").get<long>(), 3 * kBoardCols + 2);
    // A tap on a cell that is no neighbour drops the selection and names the cell tapped.
    const Json top = dump("top.json");
    EXPECT_FALSE(top.at("game").at("pieceSelected").get<bool>());
    EXPECT_EQ(top.at("game").at("targetIndex").get<long>(), 7 * kBoardCols + 0);
}

TEST_F(HeadlessRun, MalformedScriptStopsWithTheLineNumberAndRunsNothing)
{
    const auto early = path("early.json").string();
    const auto end = path("end.json").string();
    // The first line is valid and due at time 0, so a missing early.json proves that the script is
    // parsed to its end before anything runs. The comment line counts too, which makes the bad
    // line number 3.
    const auto s = script("bad.txt", "0 dump early.json\n# fine so far\n2 hop 1 2\n");
    ::testing::internal::CaptureStderr();
    const int code = run({"--script", s.string(), "--dump", end});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("bad.txt:3:"), std::string::npos) << err;
    EXPECT_NE(err.find("unknown verb 'hop'"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(early));
    EXPECT_FALSE(fs::exists(end));
}

TEST_F(HeadlessRun, ScriptThatIsNoTextFileIsRefusedAndBadBytesAreNotEchoed)
{
    struct Case {
        std::string scriptPath;
        std::string says;
    };
    fs::create_directories(path("a-folder"));
    // The second line's verb holds an escape sequence and a bell byte. The message must spell them
    // out as \x1b and \x07, so that printing it does nothing to the terminal.
    const auto raw = script("raw.txt", "0 tap 1 1\n1 \x1b[2J\x07 1 2\n");
    for (const Case& c : {Case{path("a-folder").string(), "--script"},
                          Case{path("missing.txt").string(), "--script"},
                          Case{raw.string(), "raw.txt:2: unknown verb '\\x1b[2J\\x07'"}}) {
        ::testing::internal::CaptureStderr();
        const int code = run({"--script", c.scriptPath, "--dump", path("end.json").string()});
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.scriptPath;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // Checked for each case: no raw escape byte may reach standard error.
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(path("end.json")));
    }
}

// A script names its dumps below --dump-dir; a link planted there, as the dump itself or as a
// folder on the way, is never written through, so nothing outside the folder changes.
TEST_F(HeadlessRun, ScriptDumpsNeverWriteThroughALinkInTheDumpFolder)
{
    const fs::path outside = path("outside");
    fs::create_directories(outside);
    std::ofstream(outside / "victim") << "keep";
    fs::create_symlink(outside / "victim", path("linked.json"));
    fs::create_symlink(outside, path("linked-folder"));
    fs::create_directories(path("real"));
    struct Case {
        const char* line;
        int code;
    };
    // The first three cases meet a link: as the file itself, as a folder with an existing file
    // behind it, and as a folder where a new file would be made. The last uses an ordinary
    // subfolder, which is allowed. A dump that fails during the run gives exit code 1, not the 2
    // of a refused script.
    for (const Case& c :
         {Case{"1 dump linked.json\n", 1}, Case{"1 dump linked-folder/victim\n", 1},
          Case{"1 dump linked-folder/new.json\n", 1}, Case{"1 dump real/fine.json\n", 0}}) {
        SCOPED_TRACE(c.line);
        const auto s = script("links.txt", c.line);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run({"--script", s.string(), "--until", "2"}), c.code);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Both sides are yes or no, so this asks for the message exactly when the run fails.
        EXPECT_EQ(err.find("cannot write the dump") != std::string::npos, c.code != 0) << err;
        std::ifstream victim(outside / "victim");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
        // The one entry is the victim file: new.json must not have appeared beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1);
    }
    // The link must still be a link, so the refused dump did not replace it with a file either.
    EXPECT_TRUE(fs::is_symlink(path("linked.json")));
    EXPECT_FALSE(dump("real/fine.json").is_null());
}

// A bad line is echoed only in part: a huge one cannot flood the terminal.
TEST_F(HeadlessRun, AHugeBadLineIsEchoedAtMostTwoHundredBytes)
{
    const auto s = script("huge.txt", "1 " + std::string(1 << 20, '\0') + "\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--script", s.string()}), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A zero byte is echoed as the four characters \x00, so two hundred bytes take about 800. The
    // limit of 2000 leaves room for the path and the rest of the message.
    EXPECT_LT(err.size(), 2000u) << err.size();
    EXPECT_NE(err.find("huge.txt:1:"), std::string::npos) << err;
    EXPECT_NE(err.find("\\x00..."), std::string::npos) << err;
}

// The sound and host-call logs grow with every call; only a run that writes a dump keeps them.
TEST_F(HeadlessRun, KeepsTheLogsOnlyWhenItWritesADump)
{
    struct Case {
        std::vector<std::string> args;
        bool kept;
    };
    // A dump line inside the script counts as writing a dump, even when --dump is not given.
    const auto withDumpLine = script("dumps.txt", "8 dump mid.json\n");
    for (const Case& c : {Case{{"--until", "60"}, false},
                          Case{{"--until", "60", "--dump", path("end.json").string()}, true},
                          Case{{"--script", withDumpLine.string(), "--until", "60"}, true}}) {
        std::size_t sounds = 0, hostCalls = 0;
        ASSERT_EQ(run(c.args,
                      [&] {
                          // The sizes are read in the hook at the run's end, while the run's own
                          // choice about logging still holds.
                          sounds = platform::Stage::get().audio().log().size();
                          hostCalls = host::callLog().size();
                      }),
                  0);
        EXPECT_EQ(sounds > 0, c.kept) << sounds;
        EXPECT_EQ(hostCalls > 0, c.kept) << hostCalls;
        // Whatever the run chose, the process keeps its own setting afterwards.
        EXPECT_TRUE(host::keepsCallLog());
        EXPECT_TRUE(platform::Stage::get().audio().keepsLog());
    }
}

// A recording that cannot be written (a full disk) is said once; the game plays on.
TEST_F(HeadlessRun, RecordingThatCannotBeWrittenIsSaidOnce)
{
    platform::HeadlessRunner runner;
    ::testing::internal::CaptureStderr();
    {
        // /dev/full can be opened, but each write to it fails for want of space. So ok() is true
        // here and the trouble shows up later, in writing.
        shoal::ScriptRecorder recorder("/dev/full", 5);
        ASSERT_TRUE(recorder.ok());
        for (int i = 0; i < 3; ++i)
            recorder.touch(i, platform::TouchPhase::Began, {1, 2});
        recorder.focus(4, false);
    }
    // Read after the inner block has destroyed the recorder, so a message from its closing would
    // be counted too.
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string said = "cannot write the recording to /dev/full: No space left on device";
    EXPECT_NE(err.find(said), std::string::npos) << err;
    // The first and the last place of the message are the same, so it occurs once although four
    // events were recorded.
    EXPECT_EQ(err.find(said), err.rfind(said)) << err;
}

// A disk that fills up in the middle of a line: the recording ends with the last whole line
// (a replay reads every line of it) and says it failed, for the program's exit code.
TEST_F(HeadlessRun, RecordingCutByAFullDiskEndsWithAWholeLine)
{
    platform::HeadlessRunner runner;
    const fs::path file = path("cut.txt");
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error, as it would on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    ::testing::internal::CaptureStderr(); // standard error is a file here: no limit before this
    bool failed = false;
    {
        shoal::ScriptRecorder recorder(file.string(), 5);
        ASSERT_TRUE(recorder.ok());
        rlimit small = original;
        // Leaves 100 bytes beyond what the recorder has already written: room for some touch lines
        // but not for twenty, so the limit is hit part of the way through.
        small.rlim_cur = static_cast<rlim_t>(fs::file_size(file) + 100);
        setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 20; ++i)
            recorder.touch(i, platform::TouchPhase::Began, {123.25f, 456.5f});
        // The limit holds for the whole process, so it is lifted before anything else has to write
        // a file.
        setrlimit(RLIMIT_FSIZE, &original);
        failed = recorder.failed();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(failed);
    EXPECT_NE(err.find("cannot write the recording"), std::string::npos) << err;
    const std::string text = readText(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text;
    // More than two lines shows that events written before the limit was hit are kept, and not
    // just the opening lines.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 2) << text;
    shoal::Script parsed;
    shoal::ScriptError error;
    EXPECT_TRUE(shoal::parseScript(text, parsed, error)) << error.message;
}

// Plays as the windowed program does: events reach the game between frames and go to the
// recorder with the stage time. The recording then replays through the script runner.
TEST_F(HeadlessRun, RecordedGameReplaysToTheSameDump)
{
    const long seed = 4242;
    const fs::path recording = path("recorded.txt");
    std::string direct;
    {
        // This game runs inside the test process, so the state left by earlier tests is reset and
        // the seed is fixed before the app is launched.
        resetSession();
        setFixedSeed(seed);
        fs::create_directories(path("live-data"));
        platform::setWritableDir(path("live-data").string());
        platform::HeadlessRunner runner;
        ShoalApp app;
        runner.launch(app);
        shoal::ScriptRecorder recorder(recording.string(), seed);
        ASSERT_TRUE(recorder.ok());
        platform::Stage& stage = runner.stage();
        // Recorder and game get the same event at the same stage time, with no frame between them,
        // so the replay can deliver it before the same step.
        auto send = [&](platform::TouchPhase phase, platform::Vec2 p) {
            recorder.touch(stage.time(), phase, p);
            stage.dispatchTouches(phase, {platform::Touch{0, p}});
        };
        // One frame passes between press and release, and three more let the game answer before
        // the next input.
        auto tap = [&](platform::Vec2 p) {
            send(platform::TouchPhase::Began, p);
            runner.stepFrames(1);
            send(platform::TouchPhase::Ended, p);
            runner.stepFrames(3);
        };
        // Looked up anew at each call, because a tap can replace the running scene and with it the
        // layer.
        auto layer = [&]() { return stage.runningScene()->children().front(); };
        // A node's bounding box is given in its parent's coordinates, so the parent's transform,
        // not the node's own, takes it to the world where touches are sent.
        auto centre = [](const platform::Node* n) {
            const platform::Rect b = n->parent()->nodeToWorld().applyToRect(n->boundingBox());
            return platform::Vec2{b.x + b.width / 2, b.y + b.height / 2};
        };

        runner.stepSeconds(7.5);
        auto* menu = dynamic_cast<MainMenu*>(layer());
        ASSERT_NE(menu, nullptr);
        tap(centre(screenState(menu).playButton));
        tap(centre(screenState(menu).levelsButton));
        auto* select = dynamic_cast<LevelSelect*>(layer());
        ASSERT_NE(select, nullptr);
        tap(centre(screenState(select).levelTiles[0]));
        auto* game = dynamic_cast<GameScene*>(layer());
        ASSERT_NE(game, nullptr);
        // Reads the scene's inner state for the checks below without changing the course of the
        // game.
        const GameSceneReader probe(*game);

        // A drag over several frames, a lost and regained focus (the pause menu, resumed by
        // key), a two-tap swap, and a swap by keys.
        const platform::Vec2 a = game->cellCenter(2, 2);
        send(platform::TouchPhase::Began, a);
        runner.stepFrames(2);
        send(platform::TouchPhase::Moved, {a.x + 20, a.y + 3});
        runner.stepFrames(1);
        send(platform::TouchPhase::Ended, game->cellCenter(2, 3));
        runner.stepFrames(30);
        // The recorder is told before the app, so the line carries the time at which the focus
        // changed. Ten frames are stepped by hand before the focus returns.
        recorder.focus(stage.time(), false);
        runner.focusLost(app);
        runner.stepFrames(10);
        recorder.focus(stage.time(), true);
        runner.focusGained(app);
        runner.stepFrames(5);
        EXPECT_TRUE(probe.nodes().pauseMask->visible());
        auto key = [&](const char* name) {
            // The parse result is used unchecked, so the names passed in must be ones that
            // parseKeyName knows.
            recorder.key(stage.time(), *platform::parseKeyName(name));
            runner.key(name);
            runner.stepFrames(2);
        };
        key("escape");
        EXPECT_FALSE(probe.nodes().pauseMask->visible());
        tap(game->cellCenter(5, 1));
        tap(game->cellCenter(6, 1));
        runner.stepFrames(60);
        for (const char* name : {"left", "left", "down", "shift+up", "w"})
            key(name);
        runner.stepFrames(60);
        // Taken inside the block, while the app, the runner and the scene still exist.
        direct = shoal::formatDump(shoal::stateDump());
        // Stage times of the frame loop add up in floating point; the replay must stop on the
        // frame this run stopped on.
        char until[64];
        // Three decimals would not do: one frame, 0.041667 s, would be written as 0.042, which
        // lies past frame 1 and lets the replay go on to frame 2.
        std::snprintf(until, sizeof until, "%.9f", stage.time());
        std::ofstream(path("until.txt")) << until;
    }

    const std::string text = readText(recording);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // recording begins with its seed line.
    EXPECT_EQ(text.rfind("# seed 4242\n", 0), 0u) << text;
    // The seed and size come from the recording's header.
    ASSERT_EQ(run({"--script", recording.string(), "--until", readText(path("until.txt")), "--dump",
                   path("replayed.json").string()}),
              0);
    const std::string replayed = readText(path("replayed.json"));
    EXPECT_EQ(replayed, direct);
    Json j;
    j = Json::parse(replayed, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j.at("screen").get<std::string>(), "GameScene");
}

} // namespace

namespace {

// Level 1 from the splash to the win with keys alone, recorded as the window would record it;
// the recording holds key verbs only and replays to the same dump.
TEST_F(HeadlessRun, KeyboardOnlyGameWinsLevelOneAndReplays)
{
    const long seed = 77;
    const fs::path recording = path("keys.txt");
    std::string direct;
    {
        resetSession();
        setFixedSeed(seed);
        fs::create_directories(path("live-data"));
        platform::setWritableDir(path("live-data").string());
        platform::HeadlessRunner runner;
        ShoalApp app;
        runner.launch(app);
        shoal::ScriptRecorder recorder(recording.string(), seed);
        ASSERT_TRUE(recorder.ok());
        platform::Stage& stage = runner.stage();
        // One key press and one frame, written down before the game gets it. All input in this
        // test goes through here, which is why the recording can hold nothing but keys.
        auto key = [&](const std::string& name) {
            recorder.key(stage.time(), *platform::parseKeyName(name));
            runner.key(name);
            runner.stepFrames(1);
        };

        runner.stepSeconds(7.5);
        key("enter"); // the ring comes to Play
        key("enter"); // Play
        key("enter"); // the ring comes to Levels
        key("enter"); // Levels
        key("enter"); // the tile under the cursor: level 1
        auto* game = dynamic_cast<GameScene*>(stage.runningScene()->children().front());
        ASSERT_NE(game, nullptr);
        const GameSceneReader probe(*game);
        ASSERT_EQ(probe.match().curLevel, 1);

        // Walks the cursor to a cell, first by rows and then by columns, one key at a time. Index
        // 20 is row 3, column 2. The cursor is read again after each press, so each loop relies on
        // a press bringing it one cell nearer.
        auto cursorTo = [&](int index) {
            const int row = index / kBoardCols, col = index % kBoardCols;
            while (probe.gesture().cursorRow != row)
                key(probe.gesture().cursorRow < row ? "up" : "down");
            while (probe.gesture().cursorCol != col)
                key(probe.gesture().cursorCol < col ? "right" : "left");
        };
        // The limit of 24 * 70 = 1680 counts passes, not frames: a waiting pass steps one frame,
        // while a move steps one for each key. It keeps a game that cannot be won from looping for
        // ever.
        for (int frame = 0; frame < 24 * 70 && probe.match().curLevel == 1; ++frame) {
            // While the game is settling, a key could be lost or act on a board that is about to
            // change, so the loop lets one frame pass and looks again.
            if (!probe.match().inputEnabled || probe.match().specialBusy ||
                probe.match().reshuffling || probe.gesture().dialogShown) {
                runner.stepFrames(1);
                continue;
            }
            const auto moves = shoal::candidateMoves(probe.match().cells);
            if (moves.empty()) {
                runner.stepFrames(1);
                continue;
            }
            // Takes the move with the most points; on a tie max_element keeps the first, so the
            // choice does not vary from run to run.
            const shoal::BotMove best = *std::max_element(
                moves.begin(), moves.end(), [](const shoal::BotMove& a, const shoal::BotMove& b) {
                    return a.points < b.points;
                });
            cursorTo(best.from);
            // This kind of move is played as two picks with Enter, which works for cells at any
            // distance. The other kind is a shifted arrow and needs neighbours.
            if (best.pinata) {
                key("enter");
                cursorTo(best.to);
                key("enter");
            } else {
                // From cell 20 a step of 1 is right, -1 left, 6 up to cell 26 and -6 down to cell
                // 14.
                const int step = best.to - best.from;
                key(step == 1    ? "shift+right"
                    : step == -1 ? "shift+left"
                    : step > 0   ? "shift+up"
                                 : "shift+down");
            }
        }
        ASSERT_EQ(probe.match().curLevel, 2) << "the keys did not win level 1";
        // One more second on level 2, so the dump is taken after the change of level and not in
        // the middle of it.
        runner.stepFrames(24);
        direct = shoal::formatDump(shoal::stateDump());
        char until[64];
        std::snprintf(until, sizeof until, "%.9f", stage.time());
        std::ofstream(path("until.txt")) << until;
    }

    shoal::Script script;
    shoal::ScriptError error;
    ASSERT_TRUE(shoal::parseScript(readText(recording), script, error)) << error.message;
    // Makes sure that the loop below has events to look at; on an empty recording it would pass
    // without checking anything.
    ASSERT_GT(script.events.size(), 10u);
    for (const shoal::ScriptEvent& ev : script.events)
        ASSERT_EQ(ev.verb, shoal::ScriptVerb::Key) << "line " << ev.line;

    ASSERT_EQ(run({"--script", recording.string(), "--until", readText(path("until.txt")), "--dump",
                   path("replayed.json").string()}),
              0);
    const std::string replayed = readText(path("replayed.json"));
    EXPECT_EQ(replayed, direct);
    Json j = Json::parse(replayed, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j.at("game").at("curLevel").get<int>(), 2);
}

} // namespace

// The script verb shows the move of the reshuffle's own search, counts it in the dump, and
// changes nothing else: the same game with and without hints reaches the same dump but for
// the hint's own two fields.
TEST_F(HeadlessRun, HintVerbShowsTheSearchsMoveAndLeavesTheReplayAsItWas)
{
    const std::string nav = toLevelOne();
    ASSERT_EQ(run({"--seed", "7", "--script",
                   script("h.txt", nav + "9.5 hint\n9.6 dump hinted.json\n").string()}),
              0);
    const Json hinted = dump("hinted.json");
    EXPECT_EQ(hinted.at("game").at("hintsShown").get<long>(), 1);
    Cells cells = cellsOf(hinted);
    // The same search is run here on the dumped cells, so the pair it returns must be the pair
    // that the game displayed.
    const std::optional<rules::Move> move = rules::findMove(cells);
    ASSERT_TRUE(move);
    EXPECT_EQ(hinted.at("game").at("hint"), Json::array({move->first, move->second}));

    // The hinted swap, played with and without the hints before it.
    const int row = move->first / kBoardCols, col = move->first % kBoardCols;
    // The difference of the two indices gives the direction: 1 or -1 within a row, and a whole
    // row's width up or down otherwise.
    const int d = move->second - move->first;
    const char* dir = d == 1 ? "right" : d == -1 ? "left" : d > 0 ? "up" : "down";
    const std::string swap = "10 swap " + std::to_string(row) + " " + std::to_string(col) + " " +
                             dir + "\n13 dump end.json\n";
    // Both games write to the same end.json, so the result is parsed and returned before the next
    // one overwrites it.
    auto playTo = [&](const std::string& text) {
        EXPECT_EQ(run({"--seed", "7", "--script", script("p.txt", text).string()}), 0);
        Json end = dump("end.json");
        return end;
    };
    Json with = playTo(nav + "9.5 hint\n9.7 hint\n" + swap);
    const Json without = playTo(nav + swap);
    EXPECT_EQ(with.at("game").at("hintsShown").get<long>(), 2);
    EXPECT_EQ(without.at("game").at("hintsShown").get<long>(), 0);
    EXPECT_TRUE(with.at("game").at("hint").is_null()) << "gone once the swap ran";
    EXPECT_GT(with.at("game").at("score").get<long>(), 0) << "the hinted swap made a line";
    // The counter is the one field still expected to differ, 2 against 0, as the hint itself is
    // already null. With it levelled, the rest must match to the letter.
    with["game"]["hintsShown"] = 0;
    EXPECT_EQ(with.dump(), without.dump());
}

// A wide screen: the game screen is reached through the dump's places, the board stands at
// nearly the full height, wholly on screen, and nothing of the pads or buttons lies over it.
TEST_F(HeadlessRun, WideScreenPutsTheBoardAtFullHeightWithThePadsBesideIt)
{
    for (const char* size : {"1920x1080", "1366x768", "844x390"}) {
        // Read by run(), so each run started in this round of the loop gets the wide size.
        size_ = size;
        const std::string toGame = toLevelOne();
        const Json d = dump("nav.json");
        const double w = d.at("shared").at("screenSize").at(0).get<double>();
        const double h = d.at("shared").at("screenSize").at(1).get<double>();
        const Box board = boxOf(d, "board");
        // On a tall screen the board takes 0.569 of the height; here it must take at least 0.8.
        EXPECT_GE(board.h, 0.8 * h) << size;
        EXPECT_GE(board.x, 0) << size;
        EXPECT_GE(board.y, 0) << size;
        EXPECT_LE(board.right(), w) << size;
        EXPECT_LE(board.top(), h) << size;
        for (const char* name :
             {"scoreBarFrame", "timeBarFrame", "scoreBoard", "scoreLabel", "scoreMarker",
              "levelTitle", "levelTensDigit", "levelUnitsDigit", "targetLabel", "timeLabel",
              "pauseButton", "leaderboardButton", "rateButton", "crabSprite"}) {
            ASSERT_TRUE(d.at("boxes").contains(name)) << size << " " << name;
            const Box b = boxOf(d, name);
            EXPECT_FALSE(b.overlaps(board)) << size << " " << name;
            // The crab of a closed drawer peeks in from the right edge, as on a tall screen.
            const bool peeks = std::string(name) == "crabSprite";
            // For the crab the centre stands in for both side edges, so half of it may lie beyond
            // the right border. Other members must fit with their whole box.
            const double left = peeks ? b.x + b.w / 2 : b.x;
            EXPECT_TRUE(left >= 0 && b.y >= 0 && (peeks ? left : b.right()) <= w && b.top() <= h)
                << size << " " << name << " is off screen";
        }
        // A tap lands on the cell drawn under it: row 3, column 2 (from the bottom left).
        const Json tapped = runTo(toGame + "9.5 tap " + fmt(board.x + 2.5 * board.w / 6) + " " +
                                      fmt(board.y + 3.5 * board.h / 8) + "\n",
                                  9.7);
        EXPECT_TRUE(tapped.at("game").at("pieceSelected").get<bool>()) << size;
        EXPECT_EQ(tapped.at("game").at("selectedIndex").get<int>(), 3 * 6 + 2) << size;
    }
}

// A tall screen keeps the places it always had, whatever its size.
TEST_F(HeadlessRun, TallScreenKeepsItsPlaces)
{
    size_ = "1080x1920";
    toLevelOne();
    const Json d = dump("nav.json");
    // The same shares of the screen as at 640 x 1136: the board starts at 0.175 * 1920 = 336 and
    // is about 1092.5 high.
    const Box board = boxOf(d, "board");
    EXPECT_NEAR(board.x, 0, 1e-3);
    EXPECT_NEAR(board.w, 1080, 1e-3);
    EXPECT_NEAR(board.y, 0.175 * 1920, 0.01);
    EXPECT_NEAR(board.h, 0.569 * 1920, 0.01);
    const auto place = [&](const char* name) {
        const Json& p = d.at("places").at(name);
        return std::pair(p.at(0).get<double>(), p.at(1).get<double>());
    };
    EXPECT_NEAR(place("scoreBarFrame").first, 540, 1e-3);
    EXPECT_NEAR(place("scoreBarFrame").second, 0.8028169014084507 * 1920, 1e-3);
    EXPECT_NEAR(place("timeBarFrame").first, 0.717 * 1080, 1e-3);
    // Positions scale by each axis on its own: 175 of 640 becomes 295.3 of 1080 across, and 50.5
    // of 1136 becomes about 85.4 of 1920 up.
    EXPECT_NEAR(place("leaderboardButton").first, 1080 * 175 / 640.0, 1e-3);
    EXPECT_NEAR(place("leaderboardButton").second, 1920 * 50.5 / 1136.0, 1e-3);
}
