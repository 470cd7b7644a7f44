// Drawing one frame of the game screen in the middle of a cascade: the background, 48 fish
// swimming and falling, a few emitters bursting, fly-outs heading for the score, the pads with
// their bars and labels. Reported: the median milliseconds per frame (tick, draw, present).

#include "platform/core/label.h"
#include "platform/core/particles.h"
#include "platform/core/progress_bar.h"
#include "platform/core/sprite.h"
#include "platform/core/stage.h"
#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/draw_list_renderer.h"
#include "platform/sdl/image_loader.h"
#include "platform/sdl/libraries.h"
#include "tests/sdl/png_surface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform;

constexpr int kRows = 8;
constexpr int kCols = 6;

// Pictures shaped like the game's: an opaque background, fish with soft edges, sparks.
std::string makeAssets()
{
    // Makes the pictures in a directory named after the process id and returns its path with a
    // trailing slash. The frame function keeps the result in a static, so this work is done once
    // per process.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("shoal-bench-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Saves the surface and frees it, so a surface must not be touched after it has been passed
    // here.
    auto save = [&](SDL_Surface* s, const char* name) {
        probe::savePicture(s, (dir / name).string());
        SDL_FreeSurface(s);
    };
    SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < bg->h; ++y) {
        // The pitch is the length of a row in bytes and may be more than four times the width, so
        // the row is found with a byte pointer and only then treated as 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(bg->pixels) +
                                              std::ptrdiff_t{y} * bg->pitch);
        for (int x = 0; x < bg->w; ++x)
            row[x] = 0xff000000u | ((x * 255 / 640) << 16) | ((y * 255 / 1136) << 8) | 0x80;
    }
    save(bg, "bg.png");
    // Four frames of a fish side by side, an ellipse with a fading rim.
    SDL_Surface* fish =
        SDL_CreateRGBSurfaceWithFormat(0, 4 * 104, 77, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 77; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(fish->pixels) +
                                              std::ptrdiff_t{y} * fish->pitch);
        for (int x = 0; x < fish->w; ++x) {
            // The remainder by 104 draws the same fish into each of the four frames. The radii of
            // 50 and 36 are a little less than half a frame, which leaves a transparent border
            // between neighbours.
            const float dx = ((x % 104) - 52) / 50.0f, dy = (y - 38) / 36.0f;
            const float d = dx * dx + dy * dy;
            // Alpha is full up to d = 0.75 and then falls to 0 at d = 1; at d = 0.875 it is 255 *
            // 0.5, cut to 127.
            const Uint32 a = d >= 1 ? 0 : static_cast<Uint32>(255 * std::min(1.0f, (1 - d) * 4));
            row[x] = (a << 24) | 0xf08020u;
        }
    }
    save(fish, "fish.png");
    SDL_Surface* spark = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 32; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(spark->pixels) +
                                              std::ptrdiff_t{y} * spark->pitch);
        for (int x = 0; x < 32; ++x) {
            // 15.5 is the middle of 32 pixels. In the corners d reaches about 1.37, so the max
            // below is needed: a negative float must not be converted to an unsigned number.
            const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            row[x] = (static_cast<Uint32>(255 * std::max(0.0f, 1 - d)) << 24) | 0xff4040u;
        }
    }
    save(spark, "spark.png");
    SDL_Surface* pad = SDL_CreateRGBSurfaceWithFormat(0, 640, 140, 32, SDL_PIXELFORMAT_ARGB8888);
    // The alpha byte 0xc0 makes the pad translucent, so drawing it means blending with what lies
    // behind, unlike the opaque bar.
    SDL_FillRect(pad, nullptr, 0xc0203050u);
    save(pad, "pad.png");
    SDL_Surface* bar = SDL_CreateRGBSurfaceWithFormat(0, 400, 24, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(bar, nullptr, 0xff30d060u);
    save(bar, "bar.png");
    // This overload throws if the font is not at this path, so the benchmark depends on it being
    // installed there. Overwriting lets a directory left by an earlier process with the same id be
    // reused.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                               dir / "font.ttf", std::filesystem::copy_options::overwrite_existing);
    return dir.string() + "/";
}

// Plain pointers to nodes that the scene owns, plus a frame counter that drives the motion. Call
// build() once before advance(), which uses timeBar and score without a check, and do not call
// advance() after the scene is gone.
struct Cascade {
    std::vector<Sprite*> fish;
    std::vector<Sprite*> flyouts;
    std::vector<ParticleEmitter*> emitters;
    ProgressBar* timeBar = nullptr;
    Label* score = nullptr;
    int frame = 0;

    void build(Scene& scene, Size screen)
    {
        // Pictures are sized for 640 by 1136 and scaled to the real screen; 540 by 960 gives about
        // 0.844 by 0.845.
        const float sx = screen.width / 640, sy = screen.height / 1136;
        // Eight rows of a tenth of the height fill the screen from 17.5% to 97.5%. At 540 by 960 a
        // cell is 90 by 96.
        const float cellW = screen.width / kCols, cellH = screen.height * 0.1f;
        Sprite* bg = scene.add(Sprite::create("bg.png"));
        bg->setPosition(screen.width / 2, screen.height / 2);
        bg->setScale(sx, sy);
        Sprite* top = scene.add(Sprite::create("pad.png"), 2);
        top->setPosition(screen.width / 2, screen.height - 70 * sy);
        top->setScale(sx, sy);
        timeBar = scene.add(ProgressBar::create("bar.png"), 3);
        timeBar->setPosition(screen.width / 2, screen.height - 40 * sy);
        timeBar->setScale(sx, sy);
        // Kept in a local only, because advance() never changes this bar.
        ProgressBar* scoreBar = scene.add(ProgressBar::create("bar.png"), 3);
        scoreBar->setPosition(screen.width / 2, screen.height - 90 * sy);
        scoreBar->setScale(sx, sy);
        scoreBar->setPercentage(40);
        score = scene.add(Label::create("12300", "font.ttf", 40 * sy), 4);
        score->setPosition(screen.width / 2, screen.height - 120 * sy);
        scene.add(Label::create("Level 12", "font.ttf", 30 * sy), 4)
            ->setPosition(screen.width * 0.2f, screen.height - 120 * sy);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                Sprite* f = scene.add(Sprite::create(makeFrame("fish.png", {0, 0, 104, 77})), 1);
                // The added half puts the fish in the middle of its cell: at 540 by 960 row 0 is
                // at 168 + 48 = 216. Fish are stored row by row, and advance() works out the
                // column from that order.
                f->setPosition(cellW * (c + 0.5f), screen.height * 0.175f + cellH * (r + 0.5f));
                f->setScale(sx * 0.9f, sy * 0.9f);
                fish.push_back(f);
            }
        // Three lines of three bursting: nine cell emitters.
        for (int i = 0; i < 9; ++i) {
            auto* e = scene.add(ParticleEmitter::create(ParticleEmitter::Preset::Galaxy), 3);
            e->setTexture(Stage::get().textures().get("spark.png"));
            const int row = i / 3, col = i % 3;
            // Covers columns 1 to 3 and rows 2 to 4, counted from zero, again at cell centres.
            e->setPosition(cellW * (col + 1.5f), screen.height * 0.175f + cellH * (row + 2.5f));
            e->setScale(sx * 0.84f, sy * 0.84f);
            emitters.push_back(e);
        }
        // No position is set here; advance() places the fly-outs, so it has to run before the
        // first frame is drawn.
        for (int i = 0; i < 6; ++i) {
            Sprite* f = scene.add(Sprite::create(makeFrame("fish.png", {0, 0, 104, 77})), 5);
            f->setScale(sx * 0.6f, sy * 0.6f);
            flyouts.push_back(f);
        }
    }

    // What a frame of the cascade changes: the swim frames, two columns falling, the fly-outs,
    // the bar and now and then the score.
    void advance(Size screen)
    {
        // Counting up first makes the first call frame 1, which is also the frame that starts the
        // bursts below (1 % 9 == 1).
        ++frame;
        const float cellH = screen.height * 0.1f;
        for (std::size_t i = 0; i < fish.size(); ++i) {
            // The picture changes every 10 frames and neighbours are one picture apart. Frame 25
            // with i = 3 gives (2 + 3) % 4 = 1, so the source rectangle starts at x = 104.
            const int f = (frame / 10 + static_cast<int>(i)) % 4;
            fish[i]->setFrame(makeFrame("fish.png", {104.0f * f, 0, 104, 77}));
            if (i % kCols < 2) {
                Vec2 p = fish[i]->position();
                // One cell in 24 frames, or 4 points a frame at a height of 960. A fish that drops
                // below the grid's lower edge goes up by eight cells, which keeps the spacing in
                // its column even and the fall endless.
                p.y -= cellH / 24;
                if (p.y < screen.height * 0.175f)
                    p.y += cellH * kRows;
                fish[i]->setPosition(p);
            }
        }
        for (std::size_t i = 0; i < flyouts.size(); ++i) {
            // Runs from 0 to 23/24 and starts over. Six fly-outs, each 4 frames ahead of the one
            // before, spread evenly over the 24. They start between 10% and 85% of the width and
            // close in on the middle as they rise.
            const float t = static_cast<float>((frame + i * 4) % 24) / 24;
            flyouts[i]->setPosition(screen.width * (0.1f + 0.15f * i) * (1 - t) +
                                        screen.width / 2 * t,
                                    screen.height * (0.3f + 0.6f * t));
        }
        // The game stops the bursts 0.35 s after a removal and the next wave starts new ones.
        if (frame % 9 == 1)
            for (ParticleEmitter* e : emitters)
                e->restart();
        else if (frame % 9 == 0)
            for (ParticleEmitter* e : emitters)
                e->stop();
        // Falls by a tenth of a percent a frame, so frame 250 shows 75, and jumps back to 100 at
        // frame 1000.
        timeBar->setPercentage(100.0f - static_cast<float>(frame % 1000) / 10);
        // The number differs at each change (frame 24 gives 12540), so the cost of a new text
        // falls on one frame in twelve.
        if (frame % 12 == 0)
            score->setText(std::to_string(12300 + frame * 10));
    }
};

// Takes a copy because nth_element reorders its input. For an even count it returns the upper of
// the two middle values: 3 for 1, 2, 3, 4. The list must not be empty.
double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

std::vector<const ParticleEmitter*> emitters(Stage& stage)
{
    // Looks at direct children of the scene only, which is enough because Cascade::build adds its
    // emitters straight to it.
    std::vector<const ParticleEmitter*> out;
    for (Node* n : stage.runningScene()->children())
        if (auto* e = dynamic_cast<const ParticleEmitter*>(n))
            out.push_back(e);
    return out;
}

std::size_t countParticles(const std::vector<const ParticleEmitter*>& list)
{
    std::size_t n = 0;
    for (const ParticleEmitter* e : list)
        n += e->particles().size();
    return n;
}

void frame(benchmark::State& state, sdl::RendererKind kind, int width, int height)
{
    // The library calls this function more than once for a benchmark, so SDL's start and the
    // pictures are kept in statics. The window, loader and scene are made anew for each call.
    static sdl::Libraries libs({.video = true, .audio = false});
    static const std::string assets = makeAssets();
    if (!libs.ok()) {
        state.SkipWithError(libs.error().c_str());
        return;
    }
    setAssetsDir(assets);
    std::string error;
    // The layout further down uses the size the canvas reports, not the one asked for here.
    auto canvas = sdl::Canvas::openWindow(
        "bench", {static_cast<float>(width), static_cast<float>(height)}, kind, error);
    if (!canvas) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.SetLabel(canvas->rendererName());
    // Shared by the measurer and the renderer, so text is measured and drawn by the same
    // rasteriser.
    auto fonts = std::make_shared<TextRasteriser>();
    Stage& stage = Stage::get();
    // The stage outlives a call, so it is cleared before being set up again. Screen size, loader
    // and text measurer must all be in place before the scene is built, as building loads pictures
    // and creates labels.
    stage.reset();
    stage.setScreenSize(canvas->sizeInPoints());
    stage.textures().setLoader(std::make_unique<sdl::SdlImageLoader>(*canvas));
    stage.setTextMeasurer(std::make_unique<RasterTextMeasurer>(fonts));
    std::vector<double> ms, drawMs;
    double particles = 0;
    {
        // The block makes the renderer go away before the canvas it refers to.
        sdl::DrawListRenderer renderer(*canvas, fonts);
        auto scene = std::make_unique<Scene>();
        Cascade cascade;
        cascade.build(*scene, stage.screenSize());
        // The scene moves to the stage, but its nodes stay where they are, so the pointers in
        // cascade remain good.
        stage.runScene(std::move(scene));
        DrawList list;
        // One simulated second without timing, so the bursts are under way and pictures and text
        // have been through a first update.
        for (int i = 0; i < 24; ++i) {
            cascade.advance(stage.screenSize());
            stage.tick(1.0 / 24);
        }
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            cascade.advance(stage.screenSize());
            stage.tick(1.0 / 24);
            stage.buildDrawList(list);
            renderer.render(list);
            // Wait for the drawing to finish, so a renderer that queues work is charged for it.
            Uint32 pixel = 0;
            SDL_Rect one{0, 0, 1, 1};
            // The 4 is the byte length of a row of one pixel. The read has to come before
            // present(), after which SDL no longer guarantees the contents of the back buffer.
            SDL_RenderReadPixels(canvas->renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            const auto t1 = std::chrono::steady_clock::now();
            canvas->present();
            SDL_PumpEvents();
            const auto t2 = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(t2 - t0).count();
            // Only the time handed over here counts for the benchmark, so the particle count after
            // it costs nothing.
            state.SetIterationTime(seconds);
            ms.push_back(seconds * 1000);
            // Ends at t1 and so leaves out presenting, but still includes advance() and tick().
            drawMs.push_back(std::chrono::duration<double>(t1 - t0).count() * 1000);
            particles += countParticles(emitters(stage));
        }
        // Done inside the block, while the renderer and the canvas still exist.
        stage.reset();
    }
    // Without a single measured frame, median() would read past the end and the average would
    // divide by zero.
    if (!ms.empty()) {
        // With presenting (the copy to the screen, partly the display server's time) and
        // without it.
        state.counters["median_ms"] = median(ms);
        state.counters["draw_median_ms"] = median(drawMs);
        state.counters["particles"] = particles / static_cast<double>(ms.size());
    }
}

void accelerated540(benchmark::State& s)
{
    frame(s, sdl::RendererKind::Accelerated, 540, 960);
}
void software540(benchmark::State& s)
{
    frame(s, sdl::RendererKind::Software, 540, 960);
}
void accelerated1080(benchmark::State& s)
{
    frame(s, sdl::RendererKind::Accelerated, 1080, 1920);
}
void software1080(benchmark::State& s)
{
    frame(s, sdl::RendererKind::Software, 1080, 1920);
}

// Manual time makes the library use the value from SetIterationTime, and the minimum of 2 seconds
// is counted in that time.
BENCHMARK(accelerated540)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(software540)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(accelerated1080)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(software1080)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
