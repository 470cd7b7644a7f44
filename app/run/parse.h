#pragma once

// Numbers and sizes from outside the game (the command line, a script, a recording's header)
// are read strictly: the whole token, decimal, finite and within the limits the caller names.
// Anything else is refused rather than clamped, so a typo never turns into a different run.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shoal {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// A screen side in points. Below a few pixels is a typo; above a large monitor's it cannot
// be a window, and it keeps every sum and product of sides far inside an int.
inline constexpr int kMinScreenSide = 16;
inline constexpr int kMaxScreenSide = 8192;

// The longest run of game time anything outside may ask for: script times, --until, the
// screenshot's moment, a bot game's length. About eleven and a half days of play.
inline constexpr double kMaxGameSeconds = 1e6;

// Seeds feed the generator's 32-bit seed word: larger values would only alias smaller ones.
inline constexpr long long kMaxSeed = 4294967295LL;

std::optional<long long> parseWhole(std::string_view text, long long lo, long long hi);
std::optional<double> parseReal(std::string_view text, double lo, double hi);
// "WxH", both sides whole numbers from kMinScreenSide to kMaxScreenSide.
std::optional<ScreenSize> parseScreenSize(std::string_view text);

// What a message may echo of a value or a line: control bytes and bytes past ASCII shown as
// \xNN, so that a bad line cannot write to the terminal, and no more than its first `maxBytes`
// ("..." after them), so that a huge one cannot flood it.
std::string printable(std::string_view text, std::size_t maxBytes = 200);

} // namespace shoal
