/*
 * Turns a JSON value into text with a fixed layout, so that dumps can be compared as text.
 * formatDump starts a recursive writer that lays out containers and leaves single values to the
 * library's own printing. dumpReal is a separate step for floats, to be applied before they are
 * put into the value.
 */
#include "app/run/dump_json.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace shoal {
namespace {

std::string scalar(const Json& v)
{
    if (v.is_number_float() && v.get<double>() == 0.0)
        return "0.0"; // minus zero too: a dump compares as text
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Looks one level down, and an empty container counts as structured: [1, 2] stays on one line but
// [1, []] is spread out.
bool holdsOnlyScalars(const Json& v)
{
    for (const auto& item : v)
        if (item.is_structured())
            return false;
    return true;
}

// indent is the indentation of the line the value starts on: children go two deeper and the
// closing bracket returns to it.
void write(const Json& v, std::string& out, int indent)
{
    if (!v.is_structured()) {
        out += scalar(v);
        return;
    }
    const bool object = v.is_object();
    const char open = object ? '{' : '[';
    const char close = object ? '}' : ']';
    if (v.empty()) {
        out += open;
        out += close;
        return;
    }
    const bool oneLine = holdsOnlyScalars(v);
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    out += open;
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first)
            out += ',';
        first = false;
        if (oneLine) {
            if (it != v.begin())
                out += ' ';
        } else {
            out += '\n';
            out += inner;
        }
        if (object) {
            // Printing the key as a JSON string supplies its quotes and escapes.
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
            out += ": ";
        }
        write(it.value(), out, indent + 2);
    }
    if (!oneLine) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent), ' ');
    }
    out += close;
}

} // namespace

double dumpReal(float value)
{
#ifdef __EMSCRIPTEN__
    // The WebAssembly build's C++ library has no floating-point to_chars: the shortest digits
    // that read back as the float are found by trying each precision.
    char buf[32];
    // Nine significant digits are enough for any finite float to read back exactly. NaN equals
    // nothing, so it runs through all nine.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value)
            break;
    }
    return std::strtod(buf, nullptr);
#else
    // Prints the float's shortest digits and reads them as a double: 0.1f comes back as 0.1, not
    // 0.10000000149011612.
    char buf[32];
    const auto printed = std::to_chars(buf, buf + sizeof buf, value);
    double widened = value;
    std::from_chars(buf, printed.ptr, widened);
    return widened;
#endif
}

std::string formatDump(const Json& value)
{
    std::string out;
    write(value, out, 0);
    out += '\n';
    return out;
}

} // namespace shoal
