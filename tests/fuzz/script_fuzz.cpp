// The script parser on any bytes: it never fails on them, and a script it accepts keeps every
// promise the runner relies on (times in order and in range, cells on the board, points near
// the screen, dump files below the dump folder, header values within their limits); one it
// refuses keeps nothing and names a line of the text, in a message the terminal can show.

#include "app/run/parse.h"
#include "app/run/script.h"
#include "board/ball_info.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

using fuzz::check;

namespace {

bool nearTheScreen(float v)
{
    return std::isfinite(v) && std::fabs(v) <= 1e6f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    shoal::Script script;
    shoal::ScriptError error;
    if (!shoal::parseScript(text, script, error)) {
        check(script.events.empty() && !script.seed && !script.size);
        check(error.line >= 1 && !error.message.empty());
        for (const char c : shoal::printable(error.message))
            check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);
        return 0;
    }
    double last = 0;
    int lastLine = 0;
    for (const shoal::ScriptEvent& ev : script.events) {
        check(std::isfinite(ev.time) && ev.time >= last && ev.time <= shoal::kMaxGameSeconds);
        check(ev.line > lastLine);
        last = ev.time;
        lastLine = ev.line;
        check(nearTheScreen(ev.x1) && nearTheScreen(ev.y1) && nearTheScreen(ev.x2) &&
              nearTheScreen(ev.y2));
        check(ev.row >= 0 && ev.row < kBoardRows && ev.col >= 0 && ev.col < kBoardCols);
        if (ev.verb == shoal::ScriptVerb::Dump) {
            const std::filesystem::path file(ev.file);
            check(!file.empty() && file.is_relative() && !file.has_root_directory());
            for (const auto& part : file)
                check(part != "..");
        }
    }
    if (script.seed)
        check(*script.seed >= 0 && *script.seed <= shoal::kMaxSeed);
    if (script.size)
        check(script.size->width >= shoal::kMinScreenSide &&
              script.size->width <= shoal::kMaxScreenSide &&
              script.size->height >= shoal::kMinScreenSide &&
              script.size->height <= shoal::kMaxScreenSide);
    return 0;
}
