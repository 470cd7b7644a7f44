#pragma once

#include <string>

namespace platform {

// Marks an English text the game shows at run time (a notice) for translation: the template
// po/shoal.pot takes every text wrapped in translatable() from the sources.
constexpr const char* translatable(const char* english)
{
    return english;
}

// The text in the picture language (setPictureLanguage), from <assets>/lang/<language>/words.po;
// the English text itself when there is no language, no catalogue or no translation.
std::string words(const std::string& english);

} // namespace platform
