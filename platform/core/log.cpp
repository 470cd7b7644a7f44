/*
 * Writes each message as one flushed line on standard error. Debug lines first pass a process-wide
 * switch, while a keyed warning goes out only when its key is new to a shared set.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace platform {

namespace {

void writeLine(const std::string& message)
{
    std::fprintf(stderr, "shoal: %s\n", message.c_str());
    std::fflush(stderr);
}

// Once per process, whichever thread meets the problem first.
std::mutex g_warnedLock;
std::set<std::string>& warnedKeys()
{
    static std::set<std::string> keys;
    return keys;
}

bool& debugLines()
{
    static bool on = true;
    return on;
}

} // namespace

void logDebug(const std::string& message)
{
    if (debugLines())
        writeLine(message);
}

void setDebugLines(bool on)
{
    debugLines() = on;
}

void logWarning(const std::string& message)
{
    writeLine(message);
}

void warnOnce(const std::string& key, const std::string& message)
{
    bool first = false;
    {
        // The lock guards only the set and is let go before the message is written.
        const std::lock_guard<std::mutex> lock(g_warnedLock);
        first = warnedKeys().insert(key).second;
    }
    if (first) {
        logWarning(message);
    }
}

} // namespace platform
