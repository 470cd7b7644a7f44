#include "app/options.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace shoal {

const char* const kProgramUsage =
    "usage: shoal [--size WxH] [--assets DIR] [--data-dir DIR] [--mute] [--seed N]\n"
    "             [--screenshot SECONDS FILE] [--record FILE] [--host-log]\n"
    "             [--renderer auto|accelerated|software]\n"
    "       shoal --headless [--size WxH] [--seed N] [--data-dir DIR] [--script FILE]\n"
    "                        [--until SECONDS] [--dump FILE]\n"
    "       shoal sim --levels A-B --games N --bot greedy|random|monkey [--jobs J] [--seed S]\n"
    "       shoal --help | --version\n";

namespace {

bool parseInt(const std::string& text, long& out)
{
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && !text.empty();
}

bool parseSeconds(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && out >= 0;
}

bool parseSize(const std::string& text, int& w, int& h)
{
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    long a = 0, b = 0;
    if (!parseInt(text.substr(0, x), a) || !parseInt(text.substr(x + 1), b))
        return false;
    // Smaller than a few pixels is a typo; larger than a big monitor cannot be a window.
    if (a < 16 || b < 16 || a > 8192 || b > 8192)
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

std::string parseProgramOptions(int argc, char** argv, ProgramOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--size") {
            if (!value(v) || !parseSize(v, o.width, o.height))
                return "--size wants WxH, e.g. 540x960";
        } else if (arg == "--assets") {
            if (!value(o.assetsDir) || o.assetsDir.empty())
                return "--assets wants a directory";
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty())
                return "--data-dir wants a directory";
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--seed") {
            long seed = 0;
            if (!value(v) || !parseInt(v, seed))
                return "--seed wants a whole number";
            o.seed = seed;
        } else if (arg == "--screenshot") {
            double seconds = 0;
            if (!value(v) || !parseSeconds(v, seconds))
                return "--screenshot wants SECONDS (0 or more) and a FILE";
            if (!value(o.screenshotFile) || o.screenshotFile.empty())
                return "--screenshot wants SECONDS and a FILE";
            o.screenshotSeconds = seconds;
        } else if (arg == "--record") {
            if (!value(o.recordFile) || o.recordFile.empty())
                return "--record wants a file";
        } else if (arg == "--host-log") {
            o.hostLog = true;
        } else if (arg == "--renderer") {
            if (!value(v) || !platform::sdl::parseRendererKind(v, o.renderer))
                return "--renderer wants auto, accelerated or software";
            o.rendererGiven = true;
        } else {
            return "unknown option " + arg;
        }
    }
    return {};
}

std::string findAssetsDir(const ProgramOptions& options)
{
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty())
        return options.assetsDir;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path exeDir = ec ? fs::path() : exe.parent_path();
#ifdef SHOAL_BUILD_ASSETS_DIR
    // Run from the build tree: the pack that this build generated.
    if (!exeDir.empty() && fs::equivalent(exeDir, SHOAL_BUILD_BIN_DIR, ec) &&
        fs::is_directory(SHOAL_BUILD_ASSETS_DIR, ec))
        return SHOAL_BUILD_ASSETS_DIR;
#endif
    // An installed tree that was moved keeps its assets beside the binary's prefix.
    if (!exeDir.empty()) {
        const fs::path relocated = exeDir.parent_path() / "share" / "shoal" / "assets";
        if (fs::is_directory(relocated, ec))
            return relocated.string();
    }
#ifdef SHOAL_INSTALLED_ASSETS_DIR
    if (fs::is_directory(SHOAL_INSTALLED_ASSETS_DIR, ec))
        return SHOAL_INSTALLED_ASSETS_DIR;
#endif
#ifdef SHOAL_BUILD_ASSETS_DIR
    if (fs::is_directory(SHOAL_BUILD_ASSETS_DIR, ec))
        return SHOAL_BUILD_ASSETS_DIR;
#endif
#ifdef SHOAL_INSTALLED_ASSETS_DIR
    return SHOAL_INSTALLED_ASSETS_DIR;
#else
    return "assets";
#endif
}

} // namespace shoal
