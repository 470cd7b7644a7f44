/*
 * Writes messages to standard error, flushing after each line so that none waits in a buffer, and
 * remembers the keys already warned about.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <set>

namespace platform {

namespace {

void writeLine(const std::string& message)
{
    std::fprintf(stderr, "shoal: %s\n", message.c_str());
    std::fflush(stderr);
}

std::set<std::string>& warnedKeys()
{
    static std::set<std::string> keys;
    return keys;
}

} // namespace

void logDebug(const std::string& message)
{
    writeLine(message);
}

void logWarning(const std::string& message)
{
    writeLine(message);
}

void warnOnce(const std::string& key, const std::string& message)
{
    // insert reports true only for a key not yet in the set.
    if (warnedKeys().insert(key).second) {
        logWarning(message);
    }
}

} // namespace platform
