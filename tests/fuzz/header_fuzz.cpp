// The numbers of a recording's header ("# seed N", "# size WxH") and the strict value readers
// under them, against plain reference readers: a value is taken exactly when it is the whole
// token, decimal and within its limits, and never clamped or wrapped into range.

#include "app/run/parse.h"
#include "app/run/script.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzz::check;

// -?[0-9]+ within [lo, hi], by hand.
std::optional<long long> referenceWhole(std::string_view t, long long lo, long long hi)
{
    const bool negative = !t.empty() && t[0] == '-';
    // A lone "-" leaves no digits and is refused below. A leading "+" is not skipped, so it fails
    // as a non-digit, while leading zeros pass: "007" is 7.
    const std::string_view digits = t.substr(negative ? 1 : 0);
    if (digits.empty())
        return std::nullopt;
    // The wide type holds values past the range of long long, so a number that is too large is
    // seen as too large instead of wrapping into the limits.
    __int128 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after every digit, this keeps the value at or below 2^80 before the next step,
        // and ten times that plus nine still fits in 127 bits. Without it a long run of digits
        // would overflow.
        if (value > (static_cast<__int128>(1) << 80))
            return std::nullopt; // far past any limit
    }
    // The sign is applied before the limits are tested, so "-0" becomes 0 and passes a lower limit
    // of 0.
    if (negative)
        value = -value;
    if (value < lo || value > hi)
        return std::nullopt;
    return static_cast<long long>(value);
}

std::optional<shoal::ScreenSize> referenceSize(std::string_view t)
{
    // The split is at the first 'x'. In "640x480x2" the second part is "480x2", which
    // referenceWhole refuses at its 'x'; an empty side, as in "640x", is refused as well.
    const auto x = t.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto w = referenceWhole(t.substr(0, x), shoal::kMinScreenSide, shoal::kMaxScreenSide);
    const auto h = referenceWhole(t.substr(x + 1), shoal::kMinScreenSide, shoal::kMaxScreenSide);
    if (!w || !h)
        return std::nullopt;
    return shoal::ScreenSize{static_cast<int>(*w), static_cast<int>(*h)};
}

// Plain decimals, which every reader must take when in range: -?[0-9]{1,9}(.[0-9]{1,9})?
bool plainDecimal(std::string_view t)
{
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    std::size_t whole = 0, fraction = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        ++whole;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            ++fraction;
    // Stopping short of the end means some other character followed: "1.5e3" stops at the 'e' and
    // is not plain, though parseReal may still take it.
    return i == t.size() && whole >= 1 && whole <= 9 && fraction <= 9;
}

bool startsLikeANumber(std::string_view t)
{
    return !t.empty() && ((t[0] >= '0' && t[0] <= '9') || t[0] == '-');
}

// Whitespace or '#' within the input would keep the header line from carrying it as one word, and
// the results of the direct readers could then not be compared with what parseScript does.
bool oneToken(std::string_view t)
{
    for (const char c : t)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '#')
            return false;
    return !t.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view token(reinterpret_cast<const char*>(data), size);

    // The readers themselves.
    const auto whole = shoal::parseWhole(token, 0, shoal::kMaxSeed);
    const auto wholeWanted = referenceWhole(token, 0, shoal::kMaxSeed);
    // Comparing the optionals covers both halves: either both readers refuse, or both accept the
    // same value.
    check(whole == wholeWanted);
    const auto sized = shoal::parseScreenSize(token);
    const auto sizeWanted = referenceSize(token);
    check(sized.has_value() == sizeWanted.has_value());
    if (sized)
        check(sized->width == sizeWanted->width && sized->height == sizeWanted->height);
    const auto real = shoal::parseReal(token, 0, shoal::kMaxGameSeconds);
    if (real) {
        check(std::isfinite(*real) && *real >= 0 && *real <= shoal::kMaxGameSeconds);
        // Whatever parseReal accepts is made of these characters alone, which excludes spaces,
        // hexadecimal and words such as "inf" or "nan".
        for (const char c : token)
            check((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' ||
                  c == '+');
    }
    if (plainDecimal(token)) {
        // The view has no terminating NUL, which strtod needs, hence the copy into a string.
        const double v = std::strtod(std::string(token).c_str(), nullptr);
        // For "-0" strtod gives negative zero, which still satisfies v >= 0, so the reader has to
        // take it.
        check(real.has_value() == (v >= 0 && v <= shoal::kMaxGameSeconds));
        if (real)
            check(*real == v);
    }

    // The same token in a recording's header.
    if (!oneToken(token))
        return 0;
    for (const bool seedLine : {true, false}) {
        const std::string text =
            std::string(seedLine ? "# seed " : "# size ") + std::string(token) + "\n1 quit\n";
        shoal::Script script;
        shoal::ScriptError error;
        const bool ok = shoal::parseScript(text, script, error);
        if (!startsLikeANumber(token)) {
            // Words are a comment, not a header.
            check(ok && !script.seed && !script.size);
        } else if (seedLine) {
            check(ok == wholeWanted.has_value());
            // An unset seed never equals a value, so this also fails if the script is accepted but
            // its seed was dropped. The line above makes sure that wholeWanted holds a value
            // whenever ok is true.
            check(!ok || script.seed == *wholeWanted);
        } else {
            check(ok == sizeWanted.has_value());
            check(!ok || (script.size->width == sizeWanted->width &&
                          script.size->height == sizeWanted->height));
        }
        check(ok || error.line == 1);
    }
    return 0;
}
