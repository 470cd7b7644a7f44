#include "app/run/parse.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace shoal {

std::optional<long long> parseWhole(std::string_view text, long long lo, long long hi)
{
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v, 10);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<double> parseReal(std::string_view text, double lo, double hi)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < lo ||
        v > hi)
        return std::nullopt;
    return v;
}

std::optional<ScreenSize> parseScreenSize(std::string_view text)
{
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto w = parseWhole(text.substr(0, x), kMinScreenSide, kMaxScreenSide);
    const auto h = parseWhole(text.substr(x + 1), kMinScreenSide, kMaxScreenSide);
    if (!w || !h)
        return std::nullopt;
    return ScreenSize{static_cast<int>(*w), static_cast<int>(*h)};
}

std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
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
    return out;
}

} // namespace shoal
