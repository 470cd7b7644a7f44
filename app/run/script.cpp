#include "app/run/script.h"

#include "board/ball_info.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace shoal {
namespace {

std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool parseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool parseInt(const std::string& text, long& out)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size())
        return false;
    out = v;
    return true;
}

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
    {"dump", ScriptVerb::Dump, 1},
    {"quit", ScriptVerb::Quit, 0},
};

// A recording's header: "# seed N" and "# size WxH" are comments to everyone else.
void readHeaderComment(const std::string& comment, Script& out)
{
    const auto words = splitWords(comment);
    if (words.size() != 2)
        return;
    if (words[0] == "seed") {
        long seed = 0;
        if (parseInt(words[1], seed))
            out.seed = seed;
    } else if (words[0] == "size") {
        const auto x = words[1].find('x');
        long w = 0, h = 0;
        if (x != std::string::npos && parseInt(words[1].substr(0, x), w) &&
            parseInt(words[1].substr(x + 1), h) && w > 0 && h > 0) {
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
        }
    }
}

// Fills `ev` from the words after the verb; returns "" or what is wrong.
std::string readArguments(const std::vector<std::string>& args, ScriptEvent& ev)
{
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
        return point(0, ev.x1, ev.y1) ? "" : "X and Y must be numbers";
    case ScriptVerb::Drag:
        return point(0, ev.x1, ev.y1) && point(2, ev.x2, ev.y2) ? ""
                                                                : "X1 Y1 X2 Y2 must be numbers";
    case ScriptVerb::Cell:
        return cell();
    case ScriptVerb::Swap: {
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
    case ScriptVerb::Dump:
        ev.file = args[0];
        return "";
    case ScriptVerb::Background:
    case ScriptVerb::Foreground:
    case ScriptVerb::Quit:
        return "";
    }
    return "";
}

} // namespace

bool parseScript(const std::string& text, Script& out, ScriptError& error)
{
    out = Script{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double lastTime = 0;
    std::string lastTimeText = "0";
    auto fail = [&](std::string message) {
        error.line = number;
        error.message = std::move(message);
        out = Script{};
        return false;
    };

    while (std::getline(in, line)) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos) {
            if (out.events.empty())
                readHeaderComment(line.substr(hash + 1), out);
            line.erase(hash);
        }
        const auto words = splitWords(line);
        if (words.empty())
            continue;

        ScriptEvent ev;
        ev.line = number;
        if (!parseNumber(words[0], ev.time) || ev.time < 0)
            return fail("expected a time in seconds (0 or more) first, got '" + words[0] + "'");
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
        if (static_cast<int>(args.size()) != shape->args)
            return fail(std::string(shape->name) + " takes " + std::to_string(shape->args) +
                        " argument" + (shape->args == 1 ? "" : "s") + ", got " +
                        std::to_string(args.size()));
        if (auto problem = readArguments(args, ev); !problem.empty())
            return fail(std::string(shape->name) + ": " + problem);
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
