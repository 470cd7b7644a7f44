#include "platform/core/words.h"

#include "platform/core/log.h"
#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"

#include <map>
#include <sstream>
#include <string_view>

namespace platform {

namespace {

// The text between the quotes of a .po line's string, unescaped; false if there is none.
bool unquote(std::string_view line, std::string& out)
{
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    // A lone quote is both the first and the last, so it is turned down here.
    if (open == std::string_view::npos || close <= open)
        return false;
    for (std::size_t i = open + 1; i < close; ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < close) {
            c = line[++i];
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        // Appends instead of replacing, which lets a string spread over several quoted lines build
        // up in one field.
        out += c;
    }
    return true;
}

// The catalogues hold a few dozen short notices: anything past this is no catalogue of ours.
constexpr std::size_t kCatalogueMaxBytes = 1 << 20;

} // namespace

std::map<std::string, std::string> parseWordsCatalogue(std::string_view text)
{
    std::map<std::string, std::string> entries;
    std::istringstream in{std::string(text)};
    std::string line, id, str, context;
    std::string* field = nullptr;
    bool fuzzy = false;
    bool hasContext = false;
    auto flush = [&] {
        if (!id.empty() && !str.empty() && !fuzzy && !hasContext)
            entries[id] = str;
        id.clear();
        str.clear();
        context.clear();
        field = nullptr;
        fuzzy = false;
        hasContext = false;
    };
    while (std::getline(in, line)) {
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) {
            fuzzy = true;
        } else if (line.rfind("msgctxt ", 0) == 0) {
            if (field == &str)
                flush();
            hasContext = true;
            field = &context;
            unquote(line, context);
        } else if (line.rfind("msgid ", 0) == 0) {
            if (field == &str)
                flush();
            field = &id;
            unquote(line, id);
        } else if (line.rfind("msgstr ", 0) == 0) {
            field = &str;
            unquote(line, str);
        } else if (!line.empty() && line[0] == '"' && field != nullptr) {
            unquote(line, *field);
        } else if (line.empty()) {
            flush();
        }
    }
    flush();
    return entries;
}

namespace {

std::map<std::string, std::string> readCatalogue(const std::string& path)
{
    const ReadResult read = readKeptFile(path, kCatalogueMaxBytes);
    if (read.status == ReadStatus::Ok)
        return parseWordsCatalogue(read.bytes);
    if (read.status != ReadStatus::Missing)
        warnOnce("catalogue:" + path,
                 "cannot read " + path + " (" + read.why + "); its notices show in English");
    return {};
}

} // namespace

std::string words(const std::string& english)
{
    const std::string& language = pictureLanguage();
    if (language.empty())
        return english;
    // One catalogue at a time: the language changes only at start. Each thread that plays a
    // game reads its own, so that games side by side need no lock.
    thread_local std::string loadedPath;
    thread_local std::map<std::string, std::string> catalogue;
    const std::string path = assetsDir() + "lang/" + language + "/words.po";
    if (path != loadedPath) {
        catalogue = readCatalogue(path);
        loadedPath = path;
    }
    const auto found = catalogue.find(english);
    return found == catalogue.end() ? english : found->second;
}

} // namespace platform
