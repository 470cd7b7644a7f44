#pragma once

#include "app/run/parse.h"
#include "platform/sdl/canvas.h"

#include <optional>
#include <string>

namespace shoal {

// What the windowed program (and its screenshot) was asked to do.
struct ProgramOptions {
    // Given: the game's screen and the window's first size. Else the settings' window size,
    // else a size that fits the display.
    std::optional<ScreenSize> size;
    bool fullscreen = false;
    std::string assetsDir;
    std::string dataDir;
    bool mute = false;
    std::optional<long> seed;
    std::optional<double> screenshotSeconds;
    std::string screenshotFile;
    std::string recordFile;
    bool hostLog = false;
    std::optional<platform::sdl::RendererKind> renderer; // else SHOAL_RENDERER, else auto
    std::string language;                                // else LC_ALL, LC_MESSAGES, LANG
};

// --assets, else the build tree's pack when this binary runs from the build tree, else the
// installed data folder.
std::string findAssetsDir(const std::string& assetsOption);

} // namespace shoal
