#pragma once

#include <string>
#include <vector>

namespace shoal {

// The player's locale as the C library would take it for messages: the first set one of
// LC_ALL, LC_MESSAGES and LANG; empty when none is.
std::string messagesLocale();

// The languages the player asks for, most wanted first, as gettext reads them: LANGUAGE (a
// colon-separated list such as "de:en") unless the messages locale is unset, C or POSIX, where
// gettext ignores it too; else the messages locale.
std::string languagePreference();

// Which of the installed picture languages a request asks for. The request is a locale or a
// colon-separated list of them, tried in order: "de_DE.UTF-8" takes "de_DE" if installed, else
// "de"; any Portuguese without a translation of its own takes "pt_BR". An English, C or POSIX
// entry ends the search with English, so "en:de" stays English. Empty (English) when nothing
// in the request is installed.
std::string pickLanguage(const std::string& request, const std::vector<std::string>& installed);

// The languages of an asset pack: the folders under <assetsDir>/lang/.
std::vector<std::string> installedLanguages(const std::string& assetsDir);

} // namespace shoal
