/*
 * Chooses the language of the words drawn into the pictures. languagePreference makes a request
 * from the environment, installedLanguages lists what the asset folder offers, and pickLanguage
 * matches the two. An empty answer means English throughout, so callers have no separate failure
 * to handle.
 */
#include "app/language.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace shoal {

namespace {

const char* setVariable(const char* name)
{
    // A variable set to nothing counts as unset, so an empty LC_ALL lets LC_MESSAGES decide.
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool isCLocale(const std::string& name)
{
    return name.empty() || name == "C" || name == "POSIX";
}

} // namespace

std::string messagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = setVariable(name))
            return value;
    }
    return {};
}

std::string languagePreference()
{
    std::string locale = messagesLocale();
    // A program run under C is expected to speak as POSIX specifies, whatever LANGUAGE says.
    if (isCLocale(locale))
        return locale;
    const char* list = setVariable("LANGUAGE");
    return list != nullptr ? list : locale;
}

std::string pickLanguage(const std::string& request, const std::vector<std::string>& installed)
{
    auto has = [&](const std::string& l) {
        return std::find(installed.begin(), installed.end(), l) != installed.end();
    };
    std::size_t start = 0;
    while (start <= request.size()) {
        // After the last colon find gives npos, which is cut to the request's size; `start` then
        // passes the size and ends the loop. An empty request makes one pass with an empty entry
        // and gives English.
        const std::size_t end = std::min(request.find(':', start), request.size());
        const std::string entry = request.substr(start, end - start);
        start = end + 1;
        // language[_TERRITORY][.codeset][@modifier]
        std::string name = entry.substr(0, entry.find_first_of(".@"));
        if (name.empty())
            continue;
        std::string language = name.substr(0, name.find('_'));
        if (isCLocale(name) || language == "en")
            return {};
        if (has(name))
            return name;
        if (has(language))
            return language;
        // Portuguese readers take the Brazilian words over English ones.
        if (language == "pt" && has("pt_BR"))
            return "pt_BR";
    }
    return {};
}

std::vector<std::string> installedLanguages(const std::string& assetsDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder sets `ec`, so the loop never starts and the list stays empty.
    for (fs::directory_iterator it(fs::path(assetsDir) / "lang", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_directory(ec))
            out.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace shoal
