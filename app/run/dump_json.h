#pragma once

// The state dump's JSON: nlohmann's ordered value (keys stay in the order they were added) and
// the dump's own layout on top of it.

#include <nlohmann/json.hpp>

#include <string>

namespace shoal {

using Json = nlohmann::ordered_json;

// A number held as a float, as the dump writes it: the shortest digits that read back as that
// float (1.6901408), not the digits of the double it widens to (1.6901408433914185).
double dumpReal(float value);
inline double dumpReal(double value)
{
    return value;
}

// Two-space indentation; an array or object that holds only scalars goes on one line. Reals
// have the shortest digits that read back as the same value, minus zero is 0.0, a value that
// is not finite is null, and text that is not UTF-8 has its bad bytes replaced. Ends with a
// newline.
std::string formatDump(const Json& value);

} // namespace shoal
