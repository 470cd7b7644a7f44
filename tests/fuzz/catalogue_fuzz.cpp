// A language's catalogue of notices (words.po) on any bytes, read from its file as the game
// reads it: never fails, never waits, and every translation it takes is a non-empty text for a
// non-empty English one, no longer than the input itself.

#include "platform/core/storage.h"
#include "platform/core/texture_cache.h"
#include "platform/core/words.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const auto& [english, translated] : platform::parseWordsCatalogue(input)) {
        fuzz::check(!english.empty() && !translated.empty());
        fuzz::check(english.size() <= size && translated.size() <= size);
    }
    // Through the file, as the game reads it: each input is a new language folder's catalogue.
    static int language = 0;
    const std::string name = "x" + std::to_string(language++ % 2);
    const std::string folder = fuzz::scratchDir() + "lang/" + name + "/";
    std::filesystem::create_directories(folder);
    fuzz::writeInput(folder + "words.po", data, size);
    platform::setAssetsDir(fuzz::scratchDir());
    platform::setPictureLanguage(name);
    const std::string shown = platform::words("PROGRESS NOT SAVED");
    fuzz::check(!shown.empty());
    return 0;
}
