/*
 * Turns the program's arguments into a CommandLine, or into an exit code when they ask for help or
 * the version, or are wrong. An option with a value pairs a strict reader with a store that writes
 * straight into a field of the result, and addValue joins the two. The declarations for play,
 * headless and sim hold references into the caller's CommandLine, so it must stay in place until
 * the parse is over. The parse puts `--headless` in a command's place, lets CLI11 run the stores,
 * then picks the mode. After an error the result may be partly filled.
 */
#include "app/command_line.h"

#include "app/setting_table.h"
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
    // The option is declared as plain text so that CLI11 converts nothing itself and `read` alone
    // decides what is a value. The callback runs during the parse, after this function has
    // returned, so it keeps copies of everything it needs.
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

// The value type behind a field, whether or not the field is optional. With it addWhole and
// wholeInto cast to the number itself: an std::optional<long> field and a long field both give
// long.
template <class T> struct Unwrapped {
    using type = T;
};
template <class T> struct Unwrapped<std::optional<T>> {
    using type = T;
};

// Keeps a reference to the field, not a copy, so the field must outlive the parse. Assigning to an
// optional field also marks it as given, which is how a later default can tell.
template <class Out> auto into(Out& out)
{
    return [&out](auto value) { out = value; };
}

template <class Out>
CLI::Option* addWhole(CLI::App& app, const std::string& name, Out& out, long long lo, long long hi,
                      const std::string& typeName, const std::string& help)
{
    using Value = typename Unwrapped<Out>::type;
    // The cast to the field's type checks nothing, so a caller must choose `lo` and `hi` that fit
    // the field. The same two numbers go into the message, which keeps the text and the check in
    // step.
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
    // %g keeps six significant digits, so the text may be rounded while the check uses the exact
    // bounds: a lower bound of 1.0 / 24.0 is shown as 0.0416667.
    std::snprintf(wants, sizeof wants, "seconds from %g to %g", lo, hi);
    return addValue(
        app, name, [lo, hi](const std::string& t) { return parseReal(t, lo, hi); }, into(out),
        wants, "SECONDS", help);
}

// What another command shows of a setting it shares with the windowed game.
struct Shown {
    std::string_view typeName = {};
    std::string_view help = {};
};

// A setting's option, as the table declares it: its flag, its strict reading and its help.
CLI::Option* addSetting(CLI::App& app, const Setting& setting,
                        std::function<void(const SettingValue&)> store, Shown shown = {})
{
    // The first text that is not empty wins: the caller's, then the table's type name, then the
    // table's list of choices.
    const std::string_view typeName = !shown.typeName.empty()     ? shown.typeName
                                      : !setting.typeName.empty() ? setting.typeName
                                                                  : setting.choices;
    // The reader holds the setting by reference, so the Setting must still exist when the parse
    // runs, not only while the option is declared.
    return addValue(
        app, std::string(setting.flag),
        [&setting](const std::string& t) { return readSetting(setting, t); }, std::move(store),
        settingWants(setting), std::string(typeName),
        std::string(shown.help.empty() ? setting.help : shown.help));
}

// These stores must match the kind of value the setting's reader yields. std::get throws
// std::bad_variant_access on any other alternative, and that is not a CLI::ParseError, so
// parseCommandLine would not turn it into a message.
auto sizeInto(std::optional<ScreenSize>& out)
{
    return [&out](const SettingValue& v) { out = std::get<ScreenSize>(v); };
}
auto sizeInto(ScreenSize& out)
{
    return [&out](const SettingValue& v) { out = std::get<ScreenSize>(v); };
}
template <class Out> auto wholeInto(Out& out)
{
    using Value = typename Unwrapped<Out>::type;
    // Whole settings arrive as long long whatever the field's type. Nothing checks the range here,
    // so the setting's own limits must fit the field.
    return [&out](const SettingValue& v) { out = static_cast<Value>(std::get<long long>(v)); };
}
auto textInto(std::string& out)
{
    return [&out](const SettingValue& v) { out = std::get<std::string>(v); };
}

CLI::Option* addText(CLI::App& app, const std::string& name, std::string& out,
                     const std::string& typeName, const std::string& help)
{
    // An empty text is refused because an empty field stands for an option that was not given:
    // main, for one, records only when recordFile is not empty.
    return addValue(
        app, name, [](const std::string& t) { return t.empty() ? std::nullopt : std::optional(t); },
        into(out), "a name that is not empty", typeName, help);
}

template <class Out, class Value>
CLI::Option* addChoice(CLI::App& app, const std::string& name, Out& out,
                       std::vector<std::pair<std::string, Value>> choices, const std::string& help)
{
    std::string names;
    // Builds the list for both the help and the message, for example greedy|random|monkey. The
    // separator goes before every word but the first.
    for (const auto& [word, value] : choices)
        names += (names.empty() ? "" : "|") + word;
    // The words must match exactly, case included, so "Greedy" is not "greedy". The list is copied
    // into the reader because the parameter is gone by the time the parse runs.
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

// Splits at the first dash and reads each side as a level from 1 to kLevelCount. Without a dash
// the whole text serves as both ends, so "5" gives the pair 5 and 5. A range that runs backwards,
// such as "7-3", gives nothing.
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

// The options of a run that are not settings: what it writes and what it prints.
void declareRunOutputs(CLI::App& app, ProgramOptions& o)
{
    app.add_option_function<std::vector<std::string>>(
           "--screenshot",
           [&o](const std::vector<std::string>& v) {
               // Asking for two values below is what makes v[0] and v[1] exist here. Both are
               // checked before either is stored, so a refused pair leaves the fields as they
               // were; main takes a screenshot whenever screenshotSeconds is set.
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
}

void declarePlay(CLI::App& app, ProgramOptions& o)
{
    // The table's order is the order of the help. A setting without a flag gets no option, and one
    // with a flag needs a branch of its own below to be declared.
    for (const Setting& setting : kSettings) {
        const std::string_view name = setting.name;
        if (setting.flag.empty())
            continue;
        // The choice is between two fields only: whatever is not "mute" writes to fullscreen, so
        // another flag or switch in the table needs a case here first.
        if (setting.kind == SettingKind::Flag || setting.kind == SettingKind::Switch)
            app.add_flag(std::string(setting.flag), name == "mute" ? o.mute : o.fullscreen,
                         std::string(setting.help));
        else if (name == "size")
            addSetting(app, setting, sizeInto(o.size));
        else if (name == "assets")
            addSetting(app, setting, textInto(o.assetsDir));
        else if (name == "data-dir")
            addSetting(app, setting, textInto(o.dataDir));
        else if (name == "seed")
            addSetting(app, setting, wholeInto(o.seed));
        else if (name == "lang")
            addSetting(app, setting, textInto(o.language));
        else if (name == "renderer")
            addSetting(app, setting, [&o](const SettingValue& v) {
                // The table keeps the renderer as a word, and the options want the enum. Once
                // o.renderer is set, play() no longer asks the environment for one.
                platform::sdl::RendererKind kind{};
                platform::sdl::parseRendererKind(std::get<std::string>(v), kind);
                o.renderer = kind;
            });
        // --help has always listed them here.
        if (name == "seed")
            declareRunOutputs(app, o);
    }
}

void declareHeadless(CLI::App& app, HeadlessOptions& o)
{
    // Settings shared with the windowed game keep the table's flag and reading, and replace only
    // the help, because their defaults differ here. An empty typeName falls back to the table's.
    addSetting(app, setting("size"), sizeInto(o.size),
               {.help = "screen size in points (default: the recording's, else 640x1136)"});
    addSetting(app, setting("seed"), wholeInto(o.seed),
               {.help = "seed of the game's generator (default: the recording's, else the clock)"});
    addSetting(app, setting("data-dir"), textInto(o.dataDir),
               {.help = "where the progress file is read and written"});
    addText(app, "--script", o.scriptPath, "FILE", "the events to play");
    addSeconds(app, "--until", o.until, 0, kMaxGameSeconds,
               "stop on the frame at this time of the script's clock (default: its last event)");
    addText(app, "--dump", o.dumpPath, "FILE", "write the state at the end");
    addText(app, "--dump-dir", o.dumpDir, "DIR",
            "where the script's dump lines write (default: the current folder)");
    addSetting(app, setting("assets"), textInto(o.assetsDir),
               {.help = "the pictures (default: SHOAL_ASSETS_DIR, else the program's own)"});
}

void declareSim(CLI::App& app, SimOptions& o)
{
    // The required options of this command are asked for only when `sim` is given, so the other
    // two modes run without them.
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
    addSetting(app, setting("seed"), wholeInto(o.seed),
               {.typeName = "S", .help = "the games' seeds follow from it (default 1)"});
    addWhole(app, "--game-seed", o.gameSeed, 0, kMaxSeed, "X",
             "game g of each level uses seed X + g");
    addSeconds(app, "--seconds", o.seconds, 1.0 / 24.0, kMaxGameSeconds,
               "length of a monkey game, cap of a greedy or random one");
    addSeconds(app, "--think", o.think, 0, 3600,
               "the greedy and random bots wait this long before each move (default 0)");
    app.add_flag("--screen", o.throughScreen,
                 "the greedy and random bots play through the game screen, as the monkey does "
                 "(slower; the same table)");
    addSetting(app, setting("size"), sizeInto(o.size),
               {.help = "screen size in points (default 640x1136)"});
    addSetting(app, setting("assets"), textInto(o.assetsDir), {.help = "the pictures"});
}

} // namespace

std::optional<int> parseCommandLine(const std::vector<std::string>& given, CommandLine& out)
{
    return parseCommandLine(given, out, std::cout, std::cerr);
}

std::optional<int> parseCommandLine(const std::vector<std::string>& given, CommandLine& out,
                                    std::ostream& help, std::ostream& messages)
{
    // Clears what an earlier call left. It has to come before the declarations and the parse, or
    // it would wipe values already stored.
    out = CommandLine{};
    CLI::App app("Shoal, a match-3 puzzle game. With no command it plays in a window.", "shoal");
    app.set_version_flag("--version", std::string("shoal ") + SHOAL_VERSION);
    // No command means the windowed game; more than one is an error.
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
    // Without a command `command` is the end, so any `--headless` comes before it. For example,
    // --seed 7 --headless becomes headless --seed 7, and the seed is then read by the headless
    // command's own option. Both iterators are invalid after the erase.
    if (alias != args.end() && alias < command) {
        args.erase(alias);
        args.insert(args.begin(), "headless");
    }
    // CLI11 takes the arguments last first.
    std::reverse(args.begin(), args.end());
    try {
        // The stores run inside this call, so the ValidationError they throw is caught below like
        // the library's own errors.
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too, with a success code; app.exit
        // prints their text and returns 0. Every other parse error ends in 2, whatever code the
        // library gives it.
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
    // At most one command can have been parsed, so the order of these tests does not matter.
    out.mode = headless->parsed() ? Mode::Headless : sim->parsed() ? Mode::Sim : Mode::Play;
    return std::nullopt;
}

std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& out)
{
    std::vector<std::string> args;
    // Starts after the program's name. With no further arguments the list is empty, which means
    // play with the defaults.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseCommandLine(args, out);
}

} // namespace shoal
