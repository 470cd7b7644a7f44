/*
 * Turns the text of a script into a list of timed events, or into one error with its line. Each
 * line loses its comment, is split into words, and is checked in turn for a time, a known verb,
 * the verb's argument count, the arguments themselves and the order of times. Comments before the
 * first event may also set the seed and screen size of the run. Any failure empties the result, so
 * a caller does not get half a script.
 */
#include "app/run/script.h"

#include "board/ball_info.h"

#include <cctype>
#include <filesystem>
#include <sstream>

namespace shoal {
namespace {

// Runs of blanks and tabs count as one separator, so no word is empty. A blank line gives an empty
// list.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Points far off any screen are typos (or attacks); the game never sees them.
constexpr double kMaxPoint = 1e6;

// Leaves out untouched when the text is not a number within the limit.
bool parseNumber(const std::string& text, double& out)
{
    const auto v = parseReal(text, -kMaxPoint, kMaxPoint);
    if (v)
        out = *v;
    return v.has_value();
}

bool parseInt(const std::string& text, long& out)
{
    const auto v = parseWhole(text, -1000000, 1000000);
    if (v)
        out = static_cast<long>(*v);
    return v.has_value();
}

// Looks at the text of the path alone, without touching the disk. Whole components are compared,
// so shots/a..b.txt passes while shots/../a.txt is refused, even though it would end up inside the
// folder again.
bool insideDumpFolder(const std::string& file)
{
    const std::filesystem::path p(file);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return false;
    for (const auto& part : p)
        if (part == "..")
            return false;
    return true;
}

// args counts the words after the verb. parseScript compares it with the line before readArguments
// indexes into them.
struct VerbShape {
    const char* name;
    ScriptVerb verb;
    int args;
};

constexpr VerbShape kVerbs[] = {
    {"down", ScriptVerb::Down, 2},
    {"move", ScriptVerb::Move, 2},
    {"up", ScriptVerb::Up, 2},
    {"cancel", ScriptVerb::Cancel, 2},
    {"tap", ScriptVerb::Tap, 2},
    {"drag", ScriptVerb::Drag, 4},
    {"cell", ScriptVerb::Cell, 2},
    {"swap", ScriptVerb::Swap, 3},
    {"background", ScriptVerb::Background, 0},
    {"foreground", ScriptVerb::Foreground, 0},
    {"key", ScriptVerb::Key, 1},
    {"focus", ScriptVerb::Focus, 1},
    {"hint", ScriptVerb::Hint, 0},
    {"dump", ScriptVerb::Dump, 1},
    {"quit", ScriptVerb::Quit, 0},
};

// A recording's header: "# seed N" and "# size WxH" are comments to everyone else. A header
// line whose value starts like a number must be one; "" or what is wrong.
std::string readHeaderComment(const std::string& comment, Script& out)
{
    const auto words = splitWords(comment);
    // Exactly two words are wanted, so a remark such as "# seed 5 was odd" stays an ordinary
    // comment.
    if (words.size() != 2 || (words[0] != "seed" && words[0] != "size"))
        return "";
    const std::string& value = words[1];
    // "# seed corn" is a remark and is passed over, while "# seed 12x" and "# seed -5" look like
    // values and are reported as errors. value[0] exists because splitWords yields no empty words.
    // The cast is needed because isdigit is undefined for negative char values.
    if (!(std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-'))
        return "";
    if (words[0] == "seed") {
        const auto seed = parseWhole(value, 0, kMaxSeed);
        if (!seed)
            return "# seed wants a whole number from 0 to " + std::to_string(kMaxSeed) + ", not '" +
                   value + "'";
        out.seed = static_cast<long>(*seed);
    } else {
        const auto size = parseScreenSize(value);
        if (!size)
            return "# size wants WxH with sides of " + std::to_string(kMinScreenSide) + " to " +
                   std::to_string(kMaxScreenSide) + " points, not '" + value + "'";
        out.size = size;
    }
    return "";
}

// Fills `ev` from the words after the verb; returns "" or what is wrong.
std::string readArguments(const std::vector<std::string>& args, ScriptEvent& ev)
{
    // Reads the two arguments from index i on and stores them once both have parsed. A drag calls
    // it with 0 and then 2, to cover its four numbers.
    auto point = [&](std::size_t i, float& x, float& y) {
        double a = 0, b = 0;
        if (!parseNumber(args[i], a) || !parseNumber(args[i + 1], b))
            return false;
        x = static_cast<float>(a);
        y = static_cast<float>(b);
        return true;
    };
    auto cell = [&]() -> std::string {
        long r = 0, c = 0;
        if (!parseInt(args[0], r) || !parseInt(args[1], c))
            return "ROW and COL must be whole numbers";
        // Checked while r and c are still long, before they are narrowed to int and can be used as
        // board indexes.
        if (r < 0 || r >= kBoardRows || c < 0 || c >= kBoardCols)
            return "no such cell (rows 0-" + std::to_string(kBoardRows - 1) + ", columns 0-" +
                   std::to_string(kBoardCols - 1) + ")";
        ev.row = static_cast<int>(r);
        ev.col = static_cast<int>(c);
        return "";
    };

    switch (ev.verb) {
    case ScriptVerb::Down:
    case ScriptVerb::Move:
    case ScriptVerb::Up:
    case ScriptVerb::Cancel:
    case ScriptVerb::Tap:
        return point(0, ev.x1, ev.y1) ? "" : "X and Y must be numbers within a million points";
    case ScriptVerb::Drag:
        return point(0, ev.x1, ev.y1) && point(2, ev.x2, ev.y2)
                   ? ""
                   : "X1 Y1 X2 Y2 must be numbers within a million points";
    case ScriptVerb::Cell:
        return cell();
    case ScriptVerb::Swap: {
        // Row and column are the first two words here as well, so the cell check is shared and the
        // direction is the third word.
        if (auto problem = cell(); !problem.empty())
            return problem;
        const std::string& d = args[2];
        if (d == "left")
            ev.direction = SwapDirection::Left;
        else if (d == "right")
            ev.direction = SwapDirection::Right;
        else if (d == "up")
            ev.direction = SwapDirection::Up;
        else if (d == "down")
            ev.direction = SwapDirection::Down;
        else
            return "DIR must be left, right, up or down, not '" + d + "'";
        return "";
    }
    case ScriptVerb::Key: {
        const auto press = platform::parseKeyName(args[0]);
        if (!press)
            return "no key named '" + args[0] + "'";
        ev.key = *press;
        return "";
    }
    case ScriptVerb::Focus:
        if (args[0] != "lost" && args[0] != "gained")
            return "wants lost or gained, not '" + args[0] + "'";
        ev.gained = args[0] == "gained";
        return "";
    case ScriptVerb::Dump:
        // Scripts travel as bug reports: one must not be able to write anywhere but the folder
        // its runner named.
        if (!insideDumpFolder(args[0]))
            return "'" + args[0] +
                   "' is outside the dump folder: a script writes only below --dump-dir, "
                   "with no absolute path and no '..'";
        ev.file = args[0];
        return "";
    case ScriptVerb::Background:
    case ScriptVerb::Foreground:
    case ScriptVerb::Hint:
    case ScriptVerb::Quit:
        return "";
    }
    return "";
}

} // namespace

// Resets out first, so nothing from an earlier script survives. error is written on failure alone,
// and its line is the one being read at that moment.
bool parseScript(const std::string& text, Script& out, ScriptError& error)
{
    out = Script{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double lastTime = 0;
    std::string lastTimeText = "0";
    // Returning fail(...) reports the current line and also drops the events and header values
    // read so far.
    auto fail = [&](std::string message) {
        error.line = number;
        error.message = std::move(message);
        out = Script{};
        return false;
    };

    while (std::getline(in, line)) {
        ++number;
        const auto hash = line.find('#');
        // A # starts a comment wherever it stands, even inside a dump name. Header values count
        // until the first event is stored, so one that trails the first event's own line is still
        // read.
        if (hash != std::string::npos) {
            if (out.events.empty())
                if (auto problem = readHeaderComment(line.substr(hash + 1), out); !problem.empty())
                    return fail(problem);
            line.erase(hash);
        }
        const auto words = splitWords(line);
        if (words.empty())
            continue;

        ScriptEvent ev;
        ev.line = number;
        if (const auto time = parseReal(words[0], 0, kMaxGameSeconds))
            ev.time = *time;
        else
            return fail("expected a time in seconds from 0 to " +
                        std::to_string(static_cast<long>(kMaxGameSeconds)) + " first, got '" +
                        words[0] + "'");
        if (words.size() < 2)
            return fail("a time but no verb");
        const VerbShape* shape = nullptr;
        for (const auto& v : kVerbs)
            if (words[1] == v.name)
                shape = &v;
        if (!shape)
            return fail("unknown verb '" + words[1] + "'");
        ev.verb = shape->verb;
        const std::vector<std::string> args(words.begin() + 2, words.end());
        // readArguments indexes args without checking its size, so this test has to come first.
        if (static_cast<int>(args.size()) != shape->args)
            return fail(std::string(shape->name) + " takes " + std::to_string(shape->args) +
                        " argument" + (shape->args == 1 ? "" : "s") + ", got " +
                        std::to_string(args.size()));
        if (auto problem = readArguments(args, ev); !problem.empty())
            return fail(std::string(shape->name) + ": " + problem);
        // Equal times are allowed and keep their file order, so several events can share one
        // moment. The message quotes both times as they were typed: 2.50 followed by 2.4 gives
        // "2.4 after an event at 2.50".
        if (ev.time < lastTime)
            return fail("time goes backwards (" + words[0] + " after an event at " + lastTimeText +
                        ")");
        lastTime = ev.time;
        lastTimeText = words[0];
        out.events.push_back(std::move(ev));
    }
    return true;
}

} // namespace shoal
