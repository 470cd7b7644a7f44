#pragma once

// The program's one command line: `shoal [options]` plays, `shoal headless ...` runs a script
// without a window (`shoal --headless ...` is the same), `shoal sim ...` lets bots play.

#include "app/options.h"
#include "app/run/options.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace shoal {

enum class Mode { Play, Headless, Sim };

struct CommandLine {
    Mode mode = Mode::Play;
    ProgramOptions play;
    HeadlessOptions headless;
    SimOptions sim;
};

// Reads the arguments after the program's name. Returns the exit code when the command line
// itself ends the program: 0 after printing the help or the version to standard output, 2
// after one message on standard error naming what is wrong. Returns nothing when `out` holds
// a run to do.
std::optional<int> parseCommandLine(const std::vector<std::string>& args, CommandLine& out);
// The same, with the help and the messages sent to the streams given.
std::optional<int> parseCommandLine(const std::vector<std::string>& args, CommandLine& out,
                                    std::ostream& help, std::ostream& messages);
std::optional<int> parseCommandLine(int argc, const char* const* argv, CommandLine& out);

} // namespace shoal
