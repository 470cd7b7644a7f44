// Screenshots of a fixed game on the virtual clock, drawn the way the window draws them (only
// what changed, onto pixels kept from the frame before), to compare two builds pixel for pixel.
// The menu, the mode choice, then endless mode with a swap every second; a PNG every half
// second of play. Fish colours come from the seed, so two builds see the same board.
//
// usage: frame_shots OUT_PREFIX [WIDTH HEIGHT]   (assets from SHOAL_ASSETS_DIR)

#include "platform/core/log.h"
#include "platform/core/stage.h"
#include "platform/core/storage.h"
#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/draw_list_renderer.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/libraries.h"
#include "shell/app.h"
#include "shell/shared_state.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Game time moves by this fixed step however long a frame takes to draw; half a second is 12
// frames.
constexpr double kFrame = 1.0 / 24.0;

void touch(TouchPhase phase, float x, float y)
{
    Stage::get().dispatchTouches(phase, {Touch{0, {x, y}}});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: frame_shots OUT_PREFIX [WIDTH HEIGHT]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const float w = argc == 4 ? static_cast<float>(std::atof(argv[2])) : 540.0f;
    const float h = argc == 4 ? static_cast<float>(std::atof(argv[3])) : 960.0f;
    const char* assets = std::getenv("SHOAL_ASSETS_DIR");
    if (!assets) {
        std::fprintf(stderr, "frame_shots: set SHOAL_ASSETS_DIR\n");
        return 2;
    }
    setAssetsDir(std::string(assets) + "/");
    // The process id keeps two builds running at the same moment from sharing saved data.
    const auto data = std::filesystem::temp_directory_path() /
                      ("shoal-frame-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    setWritableDir(data.string());
    setFixedSeed(20261224);

    // SDL picks its video driver at initialisation, so this must come before Libraries is built;
    // the final 1 overrides a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    sdl::Libraries libraries({.video = true, .audio = false});
    std::string error;
    auto canvas = sdl::Canvas::openOffscreen({w, h}, error);
    if (!libraries.ok() || !canvas) {
        std::fprintf(stderr, "frame_shots: %s\n", error.c_str());
        return 1;
    }
    auto fonts = std::make_shared<TextRasteriser>();
    int status = 0;
    {
        // The inner block makes the app and the renderer go away before the canvas and fonts they
        // draw with.
        Stage& stage = Stage::get();
        stage.setScreenSize(canvas->sizeInPoints());
        stage.textures().setLoader(std::make_unique<sdl::SdlImageLoader>(*canvas));
        stage.setTextMeasurer(std::make_unique<RasterTextMeasurer>(fonts));
        sdl::DrawListRenderer renderer(*canvas, fonts);
        ShoalApp app;
        app.launched();
        DrawList list;
        long frame = 0;
        int shots = 0;
        auto run = [&](double seconds) {
            // 1/24 is not exact in binary, so the summed t can land just under `seconds`; the 1e-9
            // margin prevents an extra frame.
            for (double t = 0; t < seconds - 1e-9; t += kFrame) {
                stage.tick(kFrame);
                list.clear();
                stage.buildDrawList(list);
                renderer.setSpace(stage.screenSize());
                // The first frame has no earlier pixels to build on and is drawn whole. The
                // counter lives outside the lambda, so later runs continue with changes only.
                if (++frame == 1)
                    renderer.render(list);
                else
                    renderer.renderChanges(list);
            }
        };
        // A failed save sets the exit status but lets the run go on. Numbers run from 00 to 22:
        // three shots before the swaps, then two for each of ten.
        auto shot = [&] {
            char name[32];
            std::snprintf(name, sizeof name, "-%02d.png", shots++);
            if (!canvas->savePng(prefix + name))
                status = 1;
        };
        // One frame passes with the finger down; the effect of the release is drawn by the
        // caller's next run.
        auto tap = [&](float x, float y) {
            touch(TouchPhase::Began, x, y);
            run(kFrame);
            touch(TouchPhase::Ended, x, y);
        };
        run(8.0);
        shot();
        tap(0.5f * w, h * 460.0f / 1136.0f); // Play
        run(0.5);
        shot();
        tap(0.5f * w, 0.361f * h); // Endless
        run(1.5);
        shot();
        const float cellW = w / 6, cellH = h * 0.569f / 8, bottom = 0.175f * h;
        for (int swap = 0; swap < 10; ++swap) {
            // The column stops at 4, so the drag one cell to the right stays on the board. Swap 0
            // starts at row 1, column 0; swap 1 at row 6, column 3. On a 540 x 960 screen swap 0
            // presses at (45, 270.42).
            const int row = (swap * 5 + 1) % 8, col = (swap * 3) % 5;
            const float x = cellW * (col + 0.5f), y = bottom + cellH * (row + 0.5f);
            touch(TouchPhase::Began, x, y);
            run(2 * kFrame);
            touch(TouchPhase::Moved, x + cellW, y);
            run(2 * kFrame);
            touch(TouchPhase::Ended, x + cellW, y);
            // Four frames went into the gesture, so 8 more complete the half second.
            run(0.5 - 4 * kFrame);
            shot();
            run(0.5);
            shot();
        }
        // The stage outlives this block, but its image loader was built on the canvas, so it is
        // reset while the canvas still exists.
        stage.reset();
    }
    std::filesystem::remove_all(data);
    return status;
}
