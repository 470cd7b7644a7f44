// settings.ini as the game reads it, on any bytes: it never fails on them; what it accepts it
// writes back as a file that reads to the same settings; what it refuses is set aside whole as
// settings.ini.bad, never lost, and the defaults are used.

#include "app/settings.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::scratchDir() + "settings.ini";
    const std::string aside = path + ".bad";
    std::filesystem::remove(aside);
    fuzz::writeInput(path, data, size);

    std::string problem;
    const shoal::Settings read = shoal::readSettings(path, problem);
    if (problem.empty()) {
        fuzz::check(std::filesystem::exists(path));
        std::string again;
        fuzz::check(shoal::parseSettings(shoal::formatSettings(read), again) == read);
        fuzz::check(again.empty());
    } else {
        fuzz::check(read == shoal::Settings{});
        fuzz::check(problem.find('\n') == std::string::npos);
        fuzz::check(!std::filesystem::exists(path));
        std::ifstream in(aside, std::ios::binary);
        const std::string kept{std::istreambuf_iterator<char>(in), {}};
        fuzz::check(kept == std::string(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
