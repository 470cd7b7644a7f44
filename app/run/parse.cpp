/*
 * Reads bounded numbers and screen sizes from outside text, and makes such text fit to echo in a
 * message. The readers report failure only as an empty optional, with no reason; a screen size is
 * two whole-number reads around an x, so it is as strict as they are.
 */
#include "app/run/parse.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace shoal {

std::optional<long long> parseWhole(std::string_view text, long long lo, long long hi)
{
    long long v = 0;
    const char* end = text.data() + text.size();
    // Reading stops at the first character that does not fit, so "12x" is refused by r.ptr != end;
    // an overflow shows in r.ec.
    const auto r = std::from_chars(text.data(), end, v, 10);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<double> parseReal(std::string_view text, double lo, double hi)
{
    double v = 0;
#ifdef __EMSCRIPTEN__
    // The WebAssembly build's C++ library has no floating-point from_chars. strtod reads what
    // from_chars reads, and more: leading blanks, a plus sign and hexadecimal, refused here.
    if (text.empty() || text.size() > 64 || std::isspace(static_cast<unsigned char>(text[0])) ||
        text[0] == '+' || text.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* stop = nullptr;
    v = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size() || !std::isfinite(v) || v < lo || v > hi)
        return std::nullopt;
    return v;
#else
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v, std::chars_format::general);
    // from_chars accepts "nan", and NaN compares false with both limits, so only isfinite refuses
    // it.
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < lo ||
        v > hi)
        return std::nullopt;
    return v;
#endif
}

std::optional<ScreenSize> parseScreenSize(std::string_view text)
{
    // The split is at the first x: "640x1136x2" leaves "1136x2" as the height, which parseWhole
    // refuses.
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto w = parseWhole(text.substr(0, x), kMinScreenSide, kMaxScreenSide);
    const auto h = parseWhole(text.substr(x + 1), kMinScreenSide, kMaxScreenSide);
    if (!w || !h)
        return std::nullopt;
    return ScreenSize{static_cast<int>(*w), static_cast<int>(*h)};
}

std::string printable(std::string_view text, std::size_t maxBytes)
{
    // The limit counts input bytes: 200 control bytes come out as 800 characters.
    const bool cut = text.size() > maxBytes;
    text = text.substr(0, maxBytes);
    std::string out;
    out.reserve(text.size() + 3);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            out += buf;
        }
    }
    if (cut)
        out += "...";
    return out;
}

} // namespace shoal
