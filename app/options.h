#pragma once

#include "platform/sdl/canvas.h"

#include <optional>
#include <string>

namespace shoal {

// What the windowed program was asked to do.
struct ProgramOptions {
    int width = 540;
    int height = 960;
    std::string assetsDir;
    std::string dataDir;
    bool mute = false;
    std::optional<long> seed;
    std::optional<double> screenshotSeconds;
    std::string screenshotFile;
    std::string recordFile;
    bool hostLog = false;
    platform::sdl::RendererKind renderer = platform::sdl::RendererKind::Auto;
    bool rendererGiven = false;
    bool help = false;
    bool version = false;
};

extern const char* const kProgramUsage;

// Empty on success, else a one-line message naming the option that is wrong.
std::string parseProgramOptions(int argc, char** argv, ProgramOptions& out);

// --assets, else the build tree's pack when this binary runs from the build tree, else the
// installed data folder.
std::string findAssetsDir(const ProgramOptions& options);

} // namespace shoal
