/*
 * Finds the picture language for a player by matching the locale from the environment against the
 * folders of the asset pack.
 */
#include "app/language.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace shoal {

std::string messagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, so an empty LC_ALL still lets LANG decide.
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::string pickLanguage(const std::string& locale, const std::vector<std::string>& installed)
{
    // language[_TERRITORY][.codeset][@modifier]
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    auto has = [&](const std::string& l) {
        return std::find(installed.begin(), installed.end(), l) != installed.end();
    };
    if (has(name))
        return name;
    // With only "de" installed, "de_AT.UTF-8" is cut to "de_AT", not found, and then matched as
    // "de".
    std::string language = name.substr(0, name.find('_'));
    if (language != name && has(language))
        return language;
    return {};
}

std::vector<std::string> installedLanguages(const std::string& assetsDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder sets ec and yields an empty list instead of an exception.
    for (fs::directory_iterator it(fs::path(assetsDir) / "lang", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_directory(ec))
            out.push_back(it->path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace shoal
