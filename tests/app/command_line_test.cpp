// The one command line of every mode: what it accepts, its help, and the message and exit code
// of every kind of bad value.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shoal::CommandLine;
using shoal::Mode;
using Args = std::vector<std::string>;

// An empty exitCode means the arguments were accepted and command is filled in; a number means the
// program would stop with that code, and the tests then look at out and err instead.
struct Parsed {
    std::optional<int> exitCode;
    std::string out, err;
    CommandLine command;
};

// Both streams are captured around the one call and fetched before returning, since gtest allows
// only one capture of a stream at a time. Nothing in here asserts, so a capture is never left open
// for the next case.
Parsed parse(const Args& args)
{
    Parsed p;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    p.exitCode = shoal::parseCommandLine(args, p.command);
    p.err = ::testing::internal::GetCapturedStderr();
    p.out = ::testing::internal::GetCapturedStdout();
    return p;
}

// The brackets show where each argument starts and ends in a failure message: {"--seed", " 5"}
// prints as [--seed][ 5], so a stray blank or an empty argument can be seen.
std::string joined(const Args& args)
{
    std::string s;
    for (const auto& a : args)
        s += "[" + a + "]";
    return s;
}

TEST(CommandLine, EachModeReadsItsOwnOptions)
{
    // Mixes --size=value with values given as separate arguments, and includes --screenshot, which
    // takes two values: the seconds and the file.
    const Parsed play =
        parse({"--size=720x1280", "--seed", "12", "--mute", "--renderer", "software",
               "--screenshot", "2.5", "shot.png", "--fullscreen", "--assets", "pack", "--data-dir",
               "saves", "--lang", "pt_BR", "--record", "game.txt", "--host-log"});
    // This asks whether there is an exit code at all, so stopping with 0, as the help does, fails
    // here too.
    ASSERT_FALSE(play.exitCode) << play.err;
    // No argument names a mode, so play is what the parser falls back to.
    EXPECT_EQ(play.command.mode, Mode::Play);
    // The size is optional in the play and headless options, so it must be known to be present
    // before it is dereferenced. The sim options hold a plain size and need no such step.
    ASSERT_TRUE(play.command.play.size);
    EXPECT_EQ(play.command.play.size->width, 720);
    EXPECT_EQ(play.command.play.size->height, 1280);
    EXPECT_EQ(play.command.play.seed, 12);
    EXPECT_TRUE(play.command.play.mute);
    EXPECT_TRUE(play.command.play.fullscreen);
    EXPECT_EQ(play.command.play.renderer, platform::sdl::RendererKind::Software);
    EXPECT_EQ(play.command.play.screenshotSeconds, 2.5);
    EXPECT_EQ(play.command.play.screenshotFile, "shot.png");
    EXPECT_EQ(play.command.play.assetsDir, "pack");
    EXPECT_EQ(play.command.play.dataDir, "saves");
    EXPECT_EQ(play.command.play.language, "pt_BR");
    EXPECT_EQ(play.command.play.recordFile, "game.txt");
    EXPECT_TRUE(play.command.play.hostLog);

    // The old spelling, as recordings print it, with the options before and after it.
    for (const Args& args : {Args{"--headless", "--seed", "7", "--script", "s.txt", "--size",
                                  "320x568", "--until", "12.5", "--dump", "end.json"},
                             Args{"--seed", "7", "--headless", "--script", "s.txt", "--size",
                                  "320x568", "--until", "12.5", "--dump", "end.json"},
                             Args{"headless", "--seed=7", "--script=s.txt", "--size=320x568",
                                  "--until=12.5", "--dump=end.json"}}) {
        // All three spellings must fill in the same command. The last uses the bare mode word and
        // joins every value with an equals sign.
        const Parsed h = parse(args);
        ASSERT_FALSE(h.exitCode) << joined(args) << h.err;
        EXPECT_EQ(h.command.mode, Mode::Headless);
        EXPECT_EQ(h.command.headless.seed, 7);
        EXPECT_EQ(h.command.headless.scriptPath, "s.txt");
        ASSERT_TRUE(h.command.headless.size);
        EXPECT_EQ(h.command.headless.size->width, 320);
        EXPECT_EQ(h.command.headless.size->height, 568);
        EXPECT_EQ(h.command.headless.until, 12.5);
        EXPECT_EQ(h.command.headless.dumpPath, "end.json");
    }

    const Parsed sim = parse({"sim", "--levels", "4-9", "--games", "3", "--bot", "monkey", "--jobs",
                              "2", "--game-seed", "4294967295", "--think", "0.5", "--seed", "9",
                              "--size", "360x640", "--assets", "pack"});
    ASSERT_FALSE(sim.exitCode) << sim.err;
    EXPECT_EQ(sim.command.mode, Mode::Sim);
    EXPECT_EQ(sim.command.sim.firstLevel, 4);
    EXPECT_EQ(sim.command.sim.lastLevel, 9);
    EXPECT_EQ(sim.command.sim.games, 3);
    EXPECT_EQ(sim.command.sim.bot, shoal::BotKind::Monkey);
    EXPECT_EQ(sim.command.sim.jobs, 2);
    // 4294967295 is 2^32 - 1, which does not fit a signed 32-bit integer, so this fails if the
    // game seed passes through an int on its way.
    EXPECT_EQ(sim.command.sim.gameSeed, 4294967295L);
    EXPECT_EQ(sim.command.sim.think, 0.5);
    EXPECT_EQ(sim.command.sim.seed, 9);
    EXPECT_EQ(sim.command.sim.size.width, 360);
    EXPECT_EQ(sim.command.sim.size.height, 640);
    EXPECT_EQ(sim.command.sim.assetsDir, "pack");
    // A single level is a range of one: 5 must set both ends to 5, where 4-9 above sets them
    // apart.
    const Parsed one = parse({"sim", "--levels", "5", "--games", "1", "--bot", "greedy"});
    ASSERT_FALSE(one.exitCode) << one.err;
    EXPECT_EQ(one.command.sim.firstLevel, 5);
    EXPECT_EQ(one.command.sim.lastLevel, 5);
}

TEST(CommandLine, HelpAndVersionExitWithZeroOnStandardOutput)
{
    struct Case {
        Args args;
        std::string shows; // an option only that help lists
    };
    for (const Case& c :
         {Case{{"--help"}, "--renderer"}, Case{{"-h"}, "--renderer"},
          Case{{"headless", "--help"}, "--until"}, Case{{"--headless", "--help"}, "--until"},
          Case{{"sim", "--help"}, "--game-seed"}, Case{{"--version"}, "shoal 0."}}) {
        const Parsed p = parse(c.args);
        // An empty optional does not equal 0, so a parser that prints the help and then carries on
        // into the mode fails here.
        EXPECT_EQ(p.exitCode, 0) << joined(c.args) << p.err;
        EXPECT_NE(p.out.find(c.shows), std::string::npos) << joined(c.args) << p.out;
        EXPECT_EQ(p.err, "") << joined(c.args);
    }
}

// One refused command line. The sim rows also carry the levels, games and bot that the mode wants,
// except where one of these is itself the subject, so that the message has only one thing to name.
struct Bad {
    Args args;
    std::string names; // what the one message must name
};

class CommandLineRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(CommandLineRefuses, WithExitTwoAndOneMessageNamingTheOption)
{
    const Parsed p = parse(GetParam().args);
    EXPECT_EQ(p.exitCode, 2) << joined(GetParam().args);
    EXPECT_NE(p.err.find(GetParam().names), std::string::npos) << p.err;
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the message opens with the program's name.
    EXPECT_EQ(p.err.rfind("shoal: ", 0), 0u) << p.err;
    // Standard output stays empty on a refusal, so a caller reading it never takes an error for a
    // result.
    EXPECT_EQ(p.out, "");
}

// Several values are picked to slip past a weaker check. 4294967296 is 2^32 and would become 0 if
// cut to 32 bits, and 3000000000 is above the largest signed 32-bit value. 9223372036854775807
// still fits a signed 64-bit integer, so only a range check refuses it. 1e308 is a finite double,
// so a test for infinity alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Values, CommandLineRefuses,
    ::testing::Values(
        // One size validator for every mode, with one set of limits.
        Bad{{"--size", "x"}, "--size"}, Bad{{"--size", "720x"}, "--size"},
        Bad{{"--size", "15x100"}, "--size"}, Bad{{"--size=8193x100"}, "--size"},
        Bad{{"--size", " 540x960"}, "--size"}, Bad{{"--headless", "--size", "0x0"}, "--size"},
        Bad{{"--headless", "--size", "4294967296x1136"}, "--size"},
        Bad{{"sim", "--levels", "1", "--games", "1", "--bot", "greedy", "--size", "3000000000x5"},
            "--size"},
        // Whole numbers: the whole token, decimal, in range.
        Bad{{"--seed", " 5"}, "--seed"}, Bad{{"--seed", "5 "}, "--seed"},
        Bad{{"--seed", "0x10"}, "--seed"}, Bad{{"--seed", "+5"}, "--seed"},
        Bad{{"--seed", "-1"}, "--seed"}, Bad{{"--seed", "4294967296"}, "--seed"},
        Bad{{"--headless", "--seed", "x"}, "--seed"},
        Bad{{"sim", "--levels", "1", "--games", "1", "--bot", "greedy", "--game-seed",
             "9223372036854775807"},
            "--game-seed"},
        Bad{{"sim", "--levels", "1", "--games", "1", "--bot", "greedy", "--jobs", " 5"}, "--jobs"},
        // Seconds: finite and within the longest run anything may ask for.
        Bad{{"--screenshot", "inf", "x.png"}, "--screenshot"},
        Bad{{"--screenshot", "1e308", "x.png"}, "--screenshot"},
        Bad{{"--screenshot", "nan", "x.png"}, "--screenshot"},
        Bad{{"--screenshot", "-1", "x.png"}, "--screenshot"},
        Bad{{"--screenshot", "3"}, "--screenshot"}, Bad{{"--headless", "--until", "-1"}, "--until"},
        Bad{{"--headless", "--until", "1e7"}, "--until"},
        Bad{{"sim", "--levels", "1", "--games", "1", "--bot", "greedy", "--seconds", "inf"},
            "--seconds"},
        // Names and choices.
        Bad{{"--renderer", "fast"}, "--renderer"}, Bad{{"--assets", ""}, "--assets"},
        Bad{{"headless", "--script", ""}, "--script"}, Bad{{"--bogus"}, "--bogus"},
        Bad{{"--headless", "--bogus"}, "--bogus"}, Bad{{"--headless=1"}, "--headless"},
        // The balance run's own.
        Bad{{"sim", "--levels", "3-1", "--games", "1", "--bot", "greedy"}, "--levels"},
        Bad{{"sim", "--levels", "1-100", "--games", "1", "--bot", "greedy"}, "--levels"},
        Bad{{"sim", "--levels", "1-2", "--games", "0", "--bot", "greedy"}, "--games"},
        Bad{{"sim", "--levels", "1-2", "--games", "1", "--bot", "lazy"}, "--bot"},
        Bad{{"sim", "--levels", "1-2", "--games", "1"}, "--bot"},
        Bad{{"sim", "--levels", "1-2", "--games", "1", "--bot", "greedy", "--jobs"}, "--jobs"}));

TEST(CommandLine, MessagesShowControlBytesEscaped)
{
    // A bad value, and an argument nobody expects (the parser library's own message).
    for (const Args& args : {Args{"--seed", "1\x1b[2J"}, Args{"1\x1b[2J"}, Args{"--x\x1b[2J"}}) {
        const Parsed p = parse(args);
        EXPECT_EQ(p.exitCode, 2);
        EXPECT_EQ(p.err.find('\x1b'), std::string::npos) << p.err;
        // The expected text is a backslash followed by x1b[2J as printable characters, while the
        // line before makes sure that the raw escape byte is gone. Together they show that the
        // byte was rewritten and not merely dropped.
        EXPECT_NE(p.err.find("\\x1b[2J"), std::string::npos) << p.err;
    }
}

} // namespace
