#include "app/options.h"

#include <filesystem>
#include <system_error>

namespace shoal {

std::string findAssetsDir(const std::string& assetsOption)
{
    namespace fs = std::filesystem;
    if (!assetsOption.empty())
        return assetsOption;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path exeDir = ec ? fs::path() : exe.parent_path();
#ifdef SHOAL_BUILD_ASSETS_DIR
    // Run from the build tree: the pack that this build generated.
    if (!exeDir.empty() && fs::equivalent(exeDir, SHOAL_BUILD_BIN_DIR, ec) &&
        fs::is_directory(SHOAL_BUILD_ASSETS_DIR, ec))
        return SHOAL_BUILD_ASSETS_DIR;
#endif
    // An installed tree keeps its assets at the same place from the binary wherever it was
    // installed, moved or unpacked to (../share/shoal/assets, or ../share/games/shoal/assets
    // for a binary in games/).
    if (!exeDir.empty()) {
        const fs::path relocated = (exeDir / SHOAL_RELATIVE_ASSETS_DIR).lexically_normal();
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
