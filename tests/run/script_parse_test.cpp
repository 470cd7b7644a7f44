/*
 * Checks two text formats used by scripted runs: the input script that becomes timed events, and
 * the JSON dump that is written out. Each parser test hands a whole script to parseScript, which
 * fills the Script on success, or the ScriptError with a line and a message on failure. Accepted
 * scripts are checked field by field, while rejected ones are rows of a table run through one
 * parameterised test. The last test compares formatDump with its exact text, then parses numbers
 * back to show that no digit is lost.
 */
#include "app/run/dump_json.h"
#include "app/run/script.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shoal::Script;
using shoal::ScriptError;
using shoal::ScriptVerb;

TEST(ScriptParse, ReadsEveryVerbWithItsArgumentsInFileOrder)
{
    const std::string text = "# seed 42\n"
                             "# size 320x568\n"
                             "\n"
                             "0 down 10 20   # finger on\n"
                             "0 move 11.5 -2\n"
                             "0.5 up 12 21\n"
                             "1 tap 100 200\n"
                             "1 drag 1 2 3 4\n"
                             "2 cell 7 5\n"
                             "2 swap 0 0 right\n"
                             "3 background\n"
                             "3 foreground\n"
                             "3.25 dump out.json\n"
                             "4 cancel 5 6\n"
                             "5 hint\n"
                             "9 quit\n";
    Script s;
    ScriptError e;
    ASSERT_TRUE(shoal::parseScript(text, s, e)) << e.line << ": " << e.message;
    // The text has 16 lines, but the two headers and the blank line give no event, which leaves
    // 13. This must be an ASSERT, since the checks below index up to events[12] and the loop
    // indexes verbs by the event count.
    ASSERT_EQ(s.events.size(), 13u);
    EXPECT_EQ(s.seed, 42);
    ASSERT_TRUE(s.size);
    EXPECT_EQ(s.size->width, 320);
    EXPECT_EQ(s.size->height, 568);

    const ScriptVerb verbs[] = {ScriptVerb::Down, ScriptVerb::Move,       ScriptVerb::Up,
                                ScriptVerb::Tap,  ScriptVerb::Drag,       ScriptVerb::Cell,
                                ScriptVerb::Swap, ScriptVerb::Background, ScriptVerb::Foreground,
                                ScriptVerb::Dump, ScriptVerb::Cancel,     ScriptVerb::Hint,
                                ScriptVerb::Quit};
    for (std::size_t i = 0; i < s.events.size(); ++i)
        EXPECT_EQ(s.events[i].verb, verbs[i]) << "event " << i;

    EXPECT_EQ(s.events[0].line, 4);
    EXPECT_FLOAT_EQ(s.events[1].x1, 11.5f);
    EXPECT_FLOAT_EQ(s.events[1].y1, -2.0f);
    EXPECT_DOUBLE_EQ(s.events[2].time, 0.5);
    // A drag gives its start first and its end second: "1 2 3 4" goes from (1, 2) to (3, 4).
    EXPECT_FLOAT_EQ(s.events[4].x2, 3.0f);
    EXPECT_FLOAT_EQ(s.events[4].y2, 4.0f);
    // Row comes before column. 7 and 5 are also the highest values accepted, as the rejected
    // scripts below show for row 8 and column 6.
    EXPECT_EQ(s.events[5].row, 7);
    EXPECT_EQ(s.events[5].col, 5);
    EXPECT_EQ(s.events[6].direction, shoal::SwapDirection::Right);
    EXPECT_EQ(s.events[9].file, "out.json");
    EXPECT_EQ(s.events[12].line, 16);
}

TEST(ScriptParse, HeaderCommentsAfterTheFirstEventAreOnlyComments)
{
    Script s;
    ScriptError e;
    ASSERT_TRUE(shoal::parseScript("1 quit\n# seed 5\n# size 1x1\n", s, e));
    EXPECT_FALSE(s.seed.has_value());
    // Words that do not start like a number are a comment, not a header.
    ASSERT_TRUE(shoal::parseScript("# size matters\n# seed of doubt\n1 quit\n", s, e));
    // Compare "# size 0x0" among the rejected scripts: once the word after the name starts like a
    // number, a bad value is an error and no longer a comment.
    EXPECT_FALSE(s.size.has_value());
    EXPECT_FALSE(s.seed.has_value());
}

TEST(ScriptParse, DumpNamesBelowTheFolderAreKept)
{
    Script s;
    ScriptError e;
    ASSERT_TRUE(shoal::parseScript("0 dump sub/dir/a.json\n1 dump ..b.json\n2 dump ./c\n", s, e))
        << e.message;
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].file, "sub/dir/a.json");
    // Two leading dots are just part of this name; only a whole path step of ".." leads upwards.
    // For "./c" the test asks only that it parses, not how the name is stored.
    EXPECT_EQ(s.events[1].file, "..b.json");
}

// One script that must be refused, with the error it must give.
struct BadScript {
    const char* name;
    const char* text;
    // Line the error must name, counted from 1 with comments and blank lines included.
    int line;
    // A part of the message, not all of it, so the wording around it may change freely.
    const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadScript. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadScript& b, std::ostream* os)
{
    *os << b.name;
}

class ScriptParseRejects : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptParseRejects, NamesTheLineAndKeepsNothing)
{
    const BadScript& c = GetParam();
    Script s;
    s.events.resize(3); // whatever the caller held must not survive a failed parse
    ScriptError e;
    EXPECT_FALSE(shoal::parseScript(c.text, s, e));
    EXPECT_EQ(e.line, c.line);
    EXPECT_NE(e.message.find(c.mentions), std::string::npos) << e.message;
    EXPECT_TRUE(s.events.empty());
}

// Each name becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores. Several numbers sit at the edge of a type: 4294967296 is 2^32 and would wrap to 0
// in 32 bits, 9223372036854775808 is one more than a signed 64-bit integer holds, and 100000000
// fits in 32 bits while its square does not. Among the dump paths, "a/../../x.json" goes down one
// folder and up two, and "a/.." ends at the dump folder itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParseRejects,
    ::testing::Values(
        BadScript{"UnknownVerb", "0 tap 1 1\n1 jump 3 4\n", 2, "unknown verb 'jump'"},
        BadScript{"TimeGoesBackwards", "# c\n2 tap 1 1\n\n1.5 tap 1 1\n", 4, "backwards"},
        BadScript{"NegativeTime", "-1 quit\n", 1, "time"},
        BadScript{"TimeNotANumber", "soon quit\n", 1, "time"},
        BadScript{"NanTime", "nan quit\n", 1, "time"}, BadScript{"NoVerb", "\n\n3\n", 3, "no verb"},
        BadScript{"TooFewArguments", "0 tap 1\n", 1, "tap takes 2 arguments, got 1"},
        BadScript{"TooManyArguments", "0 quit now\n", 1, "quit takes 0"},
        BadScript{"CoordinateNotANumber", "0 down 1x 2\n", 1, "numbers"},
        BadScript{"DragEndNotANumber", "0 drag 1 2 3 four\n", 1, "numbers"},
        BadScript{"CellOffTheBoard", "0 cell 8 0\n", 1, "no such cell"},
        BadScript{"CellColumnOffTheBoard", "0 cell 0 6\n", 1, "no such cell"},
        BadScript{"CellNotWhole", "0 cell 1.5 2\n", 1, "whole"},
        BadScript{"SwapBadDirection", "0 swap 1 1 sideways\n", 1, "sideways"},
        BadScript{"DumpWithoutFile", "0 dump\n", 1, "dump takes 1"},
        // Numbers from outside are strict: in range, finite, never clamped.
        BadScript{"TimeBeyondAnyRun", "1e7 quit\n", 1, "time"},
        BadScript{"TimeHuge", "0 tap 1 1\n1e300 quit\n", 2, "time"},
        BadScript{"InfiniteTime", "inf quit\n", 1, "time"},
        BadScript{"TapFarOffScreen", "0 tap 1e30 1e30\n", 1, "numbers"},
        BadScript{"CellRowHuge", "0 cell 99999999999999999999 0\n", 1, "whole"},
        BadScript{"HeaderSizeOverflows", "# size 100000000x100000000\n", 1, "# size"},
        BadScript{"HeaderSizeWraps", "# seed 1\n# size 4294967296x1136\n", 2, "# size"},
        BadScript{"HeaderSizeZero", "# size 0x0\n", 1, "# size"},
        BadScript{"HeaderSeedTooBig", "# seed 9223372036854775808\n", 1, "# seed"},
        BadScript{"HeaderSeedNotWhole", "# seed 12.5\n", 1, "# seed"},
        // A script writes only below the folder its runner names.
        BadScript{"DumpAbsolute", "0 dump /home/player/.bashrc\n", 1, "outside the dump folder"},
        BadScript{"DumpUp", "0 tap 1 1\n1 dump ../x.json\n", 2, "outside the dump folder"},
        BadScript{"DumpUpFromInside", "0 dump a/../../x.json\n", 1, "outside the dump folder"},
        BadScript{"DumpUpAtTheEnd", "0 dump a/..\n", 1, "outside the dump folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DumpJson, KeepsKeyOrderShortContainersOnOneLineAndRealsThatReadBack)
{
    auto o = shoal::Json::object();
    o["time"] = 1.0 / 3.0;
    // The sign of a negative zero is dropped: the text below expects 0.0.
    o["negZero"] = -0.0;
    // A float merely widened to double would print extra digits; dumpReal yields a value that
    // prints as the short 1.6901408.
    o["float"] = shoal::dumpReal(1.6901408f);
    o["whole"] = 2.0;
    // JSON has no way to write NaN, so it becomes null.
    o["never"] = std::nan("");
    o["name"] = "a\"b\\c\n\x01";
    o["pair"] = shoal::Json::array({640, 1136});
    auto item = shoal::Json::object();
    item["on"] = true;
    item["n"] = -3;
    // An array holding an object is spread over lines, one element to a line, whereas the plain
    // pair above stays on one.
    o["list"] = shoal::Json::array({item});
    o["empty"] = shoal::Json::array();
    o["time"] = 2.5; // replaced in place, order kept

    EXPECT_EQ(shoal::formatDump(o), "{\n"
                                    "  \"time\": 2.5,\n"
                                    "  \"negZero\": 0.0,\n"
                                    "  \"float\": 1.6901408,\n"
                                    "  \"whole\": 2.0,\n"
                                    "  \"never\": null,\n"
                                    "  \"name\": \"a\\\"b\\\\c\\n\\u0001\",\n"
                                    "  \"pair\": [640, 1136],\n"
                                    "  \"list\": [\n"
                                    "    {\"on\": true, \"n\": -3}\n"
                                    "  ],\n"
                                    "  \"empty\": []\n"
                                    "}\n");
    // Four decimals could not tell these apart; the dump's digits read back exactly.
    for (const double v : {1.6901408, 1.6901409, 1.0 / 3.0, 1e-7, 123456.789012345}) {
        const auto back = shoal::Json::parse(shoal::formatDump(shoal::Json::array({v})));
        // Compared with plain equality on purpose, as a tolerance would hide a lost last digit.
        EXPECT_EQ(back.at(0).get<double>(), v);
    }
    for (const float f : {1.6901408f, 0.1f, 612.3456f}) {
        const auto back =
            shoal::Json::parse(shoal::formatDump(shoal::Json::array({shoal::dumpReal(f)})));
        // The parsed double need not equal the widened float; it only has to round back to the
        // same float.
        EXPECT_EQ(static_cast<float>(back.at(0).get<double>()), f);
    }
}

} // namespace
