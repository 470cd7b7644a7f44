#pragma once

#include <string>

namespace platform {

// Lines go to standard error, prefixed "shoal: ".
void logDebug(const std::string& message);
// Debug lines on or off (on unless a backend says otherwise: a page's console is the player's).
void setDebugLines(bool on);
void logWarning(const std::string& message);
// One warning per key for the whole run (a missing picture is named once, however often asked).
void warnOnce(const std::string& key, const std::string& message);

} // namespace platform
