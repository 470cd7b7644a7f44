#pragma once

#include <map>
#include <string>
#include <string_view>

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

// msgid -> msgstr of a gettext catalogue's text; fuzzy and empty translations are left out, and
// so are entries with a context (msgctxt): those tell apart the pictures' uses of one English
// word, and the notices, which have none, must not take their words.
std::map<std::string, std::string> parseWordsCatalogue(std::string_view text);

} // namespace platform
