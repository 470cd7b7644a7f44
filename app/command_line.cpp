#include "app/command_line.h"

#include "shell/progress.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <utility>

namespace shoal {
namespace {

// Every option is one declaration below: its name, where its value goes, what it accepts and
// its help line. The helpers read values strictly (see app/run/parse.h) and refuse anything
// else with a message that names the option.

// `read` turns the text into the value, or nothing when the text is not one; `store` keeps
// it; `wants` says what the option accepts, for the message.
template <class Read, class Store>
CLI::Option* addValue(CLI::App& app, const std::string& name, Read read, Store store,
                      const std::string& wants, const std::string& typeName,
                      const std::string& help)
{
    auto* option = app.add_option_function<std::string>(
        name,
        [read, store, name, wants](const std::string& text) {
            auto value = read(text);
            if (!value)
                throw CLI::ValidationError(name,
                                           "wants " + wants + ", not '" + printable(text) + "'");
            store(*value);
        },
        help);
    return option->type_name(typeName);
}

template <class T> struct Unwrapped {
    using type = T;
};
template <class T> struct Unwrapped<std::optional<T>> {
    using type = T;
};

template <class Out> auto into(Out& out)
{
    return [&out](auto value) { out = value; };
}

template <class Out>
CLI::Option* addWhole(CLI::App& app, const std::string& name, Out& out, long long lo, long long hi,
                      const std::string& typeName, const std::string& help)
{
    using Value = typename Unwrapped<Out>::type;
    return addValue(
        app, name,
        [lo, hi](const std::string& t) -> std::optional<Value> {
            if (const auto v = parseWhole(t, lo, hi))
                return static_cast<Value>(*v);
            return std::nullopt;
        },
        into(out), "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
        typeName, help);
}

template <class Out>
CLI::Option* addSeconds(CLI::App& app, const std::string& name, Out& out, double lo, double hi,
                        const std::string& help)
{
    char wants[96];
    std::snprintf(wants, sizeof wants, "seconds from %g to %g", lo, hi);
    return addValue(
        app, name, [lo, hi](const std::string& t) { return parseReal(t, lo, hi); }, into(out),
        wants, "SECONDS", help);
}

template <class Out> CLI::Option* addSize(CLI::App& app, Out& out, const std::string& help)
{
    const std::string side =
        std::to_string(kMinScreenSide) + " to " + std::to_string(kMaxScreenSide);
    return addValue(
        app, "--size", [](const std::string& t) { return parseScreenSize(t); }, into(out),
        "WxH with sides of " + side + " points, e.g. 540x960", "WxH", help);
}

CLI::Option* addText(CLI::App& app, const std::string& name, std::string& out,
                     const std::string& typeName, const std::string& help)
{
    return addValue(
        app, name, [](const std::string& t) { return t.empty() ? std::nullopt : std::optional(t); },
        into(out), "a name that is not empty", typeName, help);
}

template <class Out, class Value>
CLI::Option* addChoice(CLI::App& app, const std::string& name, Out& out,
                       std::vector<std::pair<std::string, Value>> choices, const std::string& help)
{
    std::string names;
    for (const auto& [word, value] : choices)
        names += (names.empty() ? "" : "|") + word;
    return addValue(
        app, name,
        [choices](const std::string& t) -> std::optional<Value> {
            for (const auto& [word, value] : choices)
                if (word == t)
                    return value;
            return std::nullopt;
        },
        into(out), "one of " + names, names, help);
}

std::optional<std::pair<int, int>> parseLevelRange(const std::string& text)
{
    const auto dash = text.find('-');
    const std::string first = text.substr(0, dash);
    const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
    const auto a = parseWhole(first, 1, kLevelCount);
    const auto b = parseWhole(last, 1, kLevelCount);
    if (!a || !b || *a > *b)
        return std::nullopt;
    return std::pair<int, int>(static_cast<int>(*a), static_cast<int>(*b));
}

void declarePlay(CLI::App& app, ProgramOptions& o)
{
    addSize(app, o.size,
            "the game's screen and first window size in points (default: the size the window "
            "had last time, else the largest 9:16 that fits the display)");
    app.add_flag("--fullscreen", o.fullscreen,
                 "start in desktop fullscreen (F11 or Alt+Enter switch it at any time)");
    addText(app, "--assets", o.assetsDir, "DIR", "where pictures, sounds and the font are read");
    addText(app, "--data-dir", o.dataDir, "DIR", "where the progress file lives");
    app.add_flag("--mute", o.mute, "no sound at all (no sound device is opened)");
    addWhole(app, "--seed", o.seed, 0, kMaxSeed, "N",
             "seed of the game's generator (default: the clock)");
    app.add_option_function<std::vector<std::string>>(
           "--screenshot",
           [&o](const std::vector<std::string>& v) {
               const auto seconds = parseReal(v[0], 0, kMaxGameSeconds);
               if (!seconds)
                   throw CLI::ValidationError(
                       "--screenshot", "wants SECONDS from 0 to " +
                                           std::to_string(static_cast<long>(kMaxGameSeconds)) +
                                           ", not '" + printable(v[0]) + "'");
               if (v[1].empty())
                   throw CLI::ValidationError("--screenshot", "wants a FILE after the seconds");
               o.screenshotSeconds = seconds;
               o.screenshotFile = v[1];
           },
           "no window: the frame at that game time as a PNG")
        ->expected(2)
        ->option_text("SECONDS FILE");
    addText(app, "--record", o.recordFile, "FILE",
            "write the seed and every touch as a script that `shoal headless` replays");
    app.add_flag("--host-log", o.hostLog, "print one line per call the game makes to its host");
    addChoice(app, "--renderer", o.renderer,
              std::vector<std::pair<std::string, platform::sdl::RendererKind>>{
                  {"auto", platform::sdl::RendererKind::Auto},
                  {"accelerated", platform::sdl::RendererKind::Accelerated},
                  {"software", platform::sdl::RendererKind::Software}},
              "how frames are drawn (default: SHOAL_RENDERER, else auto)");
    addText(app, "--lang", o.language, "LANG",
            "language of the words in the pictures, e.g. de or pt_BR (default: the locale)");
}

void declareHeadless(CLI::App& app, HeadlessOptions& o)
{
    addSize(app, o.size, "screen size in points (default: the recording's, else 640x1136)");
    addWhole(app, "--seed", o.seed, 0, kMaxSeed, "N",
             "seed of the game's generator (default: the recording's, else the clock)");
    addText(app, "--data-dir", o.dataDir, "DIR", "where the progress file is read and written");
    addText(app, "--script", o.scriptPath, "FILE", "the events to play");
    addSeconds(app, "--until", o.until, 0, kMaxGameSeconds,
               "stop on the frame at this time of the script's clock (default: its last event)");
    addText(app, "--dump", o.dumpPath, "FILE", "write the state at the end");
    addText(app, "--dump-dir", o.dumpDir, "DIR",
            "where the script's dump lines write (default: the current folder)");
    addText(app, "--assets", o.assetsDir, "DIR",
            "the pictures (default: SHOAL_ASSETS_DIR, else the program's own)");
}

void declareSim(CLI::App& app, SimOptions& o)
{
    addValue(
        app, "--levels", [](const std::string& t) { return parseLevelRange(t); },
        [&o](std::pair<int, int> range) {
            o.firstLevel = range.first;
            o.lastLevel = range.second;
        },
        "A-B with 1 <= A <= B <= " + std::to_string(kLevelCount), "A-B", "the levels to play")
        ->required();
    addWhole(app, "--games", o.games, 1, 1000000, "N", "games per level")->required();
    addChoice(app, "--bot", o.bot,
              std::vector<std::pair<std::string, BotKind>>{{"greedy", BotKind::Greedy},
                                                           {"random", BotKind::Random},
                                                           {"monkey", BotKind::Monkey}},
              "who plays")
        ->required();
    addWhole(app, "--jobs", o.jobs, 1, 256, "J",
             "games played side by side, each on a thread (default 1)");
    addWhole(app, "--seed", o.seed, 0, kMaxSeed, "S",
             "the games' seeds follow from it (default 1)");
    addWhole(app, "--game-seed", o.gameSeed, 0, kMaxSeed, "X",
             "game g of each level uses seed X + g");
    addSeconds(app, "--seconds", o.seconds, 1.0 / 24.0, kMaxGameSeconds,
               "length of a monkey game, cap of a greedy or random one");
    addSeconds(app, "--think", o.think, 0, 3600,
               "the greedy and random bots wait this long before each move (default 0)");
    app.add_flag("--screen", o.throughScreen,
                 "the greedy and random bots play through the game screen, as the monkey does "
                 "(slower; the same table)");
    addSize(app, o.size, "screen size in points (default 640x1136)");
    addText(app, "--assets", o.assetsDir, "DIR", "the pictures");
}

} // namespace

std::optional<int> parseCommandLine(const std::vector<std::string>& given, CommandLine& out)
{
    return parseCommandLine(given, out, std::cout, std::cerr);
}

std::optional<int> parseCommandLine(const std::vector<std::string>& given, CommandLine& out,
                                    std::ostream& help, std::ostream& messages)
{
    out = CommandLine{};
    CLI::App app("Shoal, a match-3 puzzle game. With no command it plays in a window.", "shoal");
    app.set_version_flag("--version", std::string("shoal ") + SHOAL_VERSION);
    app.require_subcommand(0, 1);
    declarePlay(app, out.play);
    CLI::Option* headlessFlag =
        app.add_flag("--headless")
            ->description("the same as `shoal headless` (recordings use this form)");
    CLI::App* headless =
        app.add_subcommand("headless", "the whole game without a window, driven by a script");
    declareHeadless(*headless, out.headless);
    CLI::App* sim = app.add_subcommand("sim", "bots play levels and print a balance table");
    declareSim(*sim, out.sim);

    std::vector<std::string> args = given;
    // `--headless` anywhere before a command means the headless command.
    const auto alias = std::find(args.begin(), args.end(), "--headless");
    const auto command = std::find_if(args.begin(), args.end(), [](const std::string& a) {
        return a == "headless" || a == "sim";
    });
    if (alias != args.end() && alias < command) {
        args.erase(alias);
        args.insert(args.begin(), "headless");
    }
    // CLI11 takes the arguments last first.
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e, help, messages);
        // The library's own messages quote the arguments as they came.
        const char* command = headless->parsed() ? " headless" : sim->parsed() ? " sim" : "";
        messages << "shoal: " << printable(e.what()) << "\nshoal: see shoal" << command << " --help"
                 << std::endl;
        return 2;
    }
    if (headlessFlag->count() > 0) {
        // Only a spelling the alias does not cover gets here (--headless=1).
        messages << "shoal: --headless takes no value\nshoal: see shoal --help" << std::endl;
        return 2;
    }
    out.mode = headless->parsed() ? Mode::Headless : sim->parsed() ? Mode::Sim : Mode::Play;
    return std::nullopt;
}

std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& out)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseCommandLine(args, out);
}

} // namespace shoal
