#pragma once

#include <string>
#include <vector>

namespace shoal {

// The player's locale as the C library would take it for messages: the first set one of
// LC_ALL, LC_MESSAGES and LANG; empty when none is.
std::string messagesLocale();

// Which of the installed picture languages a locale asks for: "de_DE.UTF-8" takes "de_DE" if
// installed, else "de"; "pt_BR" takes "pt_BR". Empty (English) for C, POSIX, English or a
// language that is not installed.
std::string pickLanguage(const std::string& locale, const std::vector<std::string>& installed);

// The languages of an asset pack: the folders under <assetsDir>/lang/.
std::vector<std::string> installedLanguages(const std::string& assetsDir);

} // namespace shoal
