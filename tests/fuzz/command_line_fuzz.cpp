// The command line on any arguments (the input split at NUL bytes): it never fails on them,
// ends with 0 (help, version) or 2 (one message, printable) when it ends the program, and a run
// it accepts holds only values within every option's limits.

#include "app/command_line.h"
#include "shell/progress.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fuzz::check;

void checkSize(const shoal::ScreenSize& s)
{
    check(s.width >= shoal::kMinScreenSide && s.width <= shoal::kMaxScreenSide &&
          s.height >= shoal::kMinScreenSide && s.height <= shoal::kMaxScreenSide);
}

void checkSeconds(double t, double hi)
{
    check(std::isfinite(t) && t >= 0 && t <= hi);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Starting with one empty argument lets args.back() work from the first byte. Each NUL then
    // opens another, so "a", NUL, "b" gives two arguments, a NUL at the end leaves an empty last
    // one, and input of no bytes is a single empty argument.
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    // Input with 24 or more NUL bytes makes at least 25 arguments and is passed over without being
    // parsed.
    if (args.size() > 24)
        return 0;

    shoal::CommandLine command;
    std::ostringstream help, messages;
    const auto exitCode = shoal::parseCommandLine(args, command, help, messages);
    // This asks whether an exit code is present, not whether it is non-zero, so a help run that
    // ends with 0 comes in here too.
    if (exitCode) {
        check(*exitCode == 0 || *exitCode == 2);
        if (*exitCode == 2) {
            const std::string text = messages.str();
            // Searching backwards from position 0 can match only at the very start, so the prefix
            // has to open the message.
            check(text.rfind("shoal: ", 0) == 0);
            // The casts matter where char is signed: a byte such as 0xC3 would otherwise compare
            // as a negative number.
            for (const char c : text)
                check(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 &&
                                    static_cast<unsigned char>(c) < 0x7f));
        }
        return 0;
    }
    // A run that goes ahead must not have written any complaint.
    check(messages.str().empty());
    switch (command.mode) {
    case shoal::Mode::Play: {
        const shoal::ProgramOptions& o = command.play;
        if (o.size)
            checkSize(*o.size);
        check(!o.seed || (*o.seed >= 0 && *o.seed <= shoal::kMaxSeed));
        // A screenshot time is accepted only together with a file to write to.
        if (o.screenshotSeconds) {
            checkSeconds(*o.screenshotSeconds, shoal::kMaxGameSeconds);
            check(!o.screenshotFile.empty());
        }
        break;
    }
    case shoal::Mode::Headless: {
        const shoal::HeadlessOptions& o = command.headless;
        if (o.size)
            checkSize(*o.size);
        check(!o.seed || (*o.seed >= 0 && *o.seed <= shoal::kMaxSeed));
        if (o.until)
            checkSeconds(*o.until, shoal::kMaxGameSeconds);
        break;
    }
    case shoal::Mode::Sim: {
        const shoal::SimOptions& o = command.sim;
        // Read as a chain, this is 1 <= first <= last <= kLevelCount, which also rules out an
        // empty or reversed range of levels.
        check(o.firstLevel >= 1 && o.firstLevel <= o.lastLevel && o.lastLevel <= kLevelCount);
        check(o.games >= 1 && o.games <= 1000000 && o.jobs >= 1 && o.jobs <= 256);
        check(o.seed >= 0 && o.seed <= shoal::kMaxSeed);
        check(!o.gameSeed || (*o.gameSeed >= 0 && *o.gameSeed <= shoal::kMaxSeed));
        if (o.seconds)
            checkSeconds(*o.seconds, shoal::kMaxGameSeconds);
        checkSeconds(o.think, 3600);
        checkSize(o.size);
        break;
    }
    }
    return 0;
}
