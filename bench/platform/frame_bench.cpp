// One frame of a tree shaped like the game screen: the frame's update (hooks, actions,
// particles) and the building of its draw list, with particles simulated as on a real screen.

#include "platform/core/actions.h"
#include "platform/core/label.h"
#include "platform/core/menu.h"
#include "platform/core/particles.h"
#include "platform/core/progress_bar.h"
#include "platform/core/sprite.h"
#include "platform/core/stage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// These counts fix the size of the tree: 8 rows of 6 give 48 cells, and build() derives its loops
// and grid positions from them. Changing one changes the node count, so timings from before and
// after no longer compare.
constexpr int kRows = 8;
constexpr int kCols = 6;
constexpr int kCells = kRows * kCols;
constexpr int kEmitting = 20;
constexpr int kTimedActions = 50;
constexpr double kFrame = 1.0 / 24;

// Writes only the first 24 bytes of a PNG: signature, the IHDR chunk's length and name, then width
// and height. There is no pixel data, so the file can tell a reader its size but cannot be decoded
// as a picture.
void writePngHeader(const std::filesystem::path& path, std::uint32_t w, std::uint32_t h)
{
    unsigned char head[24] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a,
                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers with the high byte first, whatever the machine's own order. A height
        // of 1136 (0x470) becomes 00 00 04 70.
        head[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        head[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
}

// The game screen's shape: background and decor, 48 animated pieces with pulsing overlays,
// 158 emitters, bars, labels, masks, help pages and menus of buttons.
class GameScreenFixture {
public:
    // The assets directory has to exist and be set before build(), which writes pictures there and
    // then creates sprites by bare file name.
    GameScreenFixture() : runner_({640, 1136}, true)
    {
        // The process id keeps two runs at the same time from sharing, and at exit deleting, one
        // directory.
        assets_ =
            std::filesystem::temp_directory_path() / ("shoal-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets_);
        setAssetsDir(assets_.string());
        build();
        // Long enough for the emitting emitters to fill up to their steady count.
        runner_.setStep(kFrame);
        // Five seconds at 1/24 s a step are 120 frames, spent here and so outside the timed loops.
        runner_.stepSeconds(5.0);
    }

    ~GameScreenFixture() { std::filesystem::remove_all(assets_); }

    std::size_t nodeCount() const { return count(*Stage::get().runningScene()); }
    std::size_t liveParticles() const
    {
        std::size_t n = 0;
        for (ParticleEmitter* e : emitters_) {
            n += e->particles().size();
        }
        return n;
    }

private:
    // Writes the picture and hands back its name, so a call can sit inside Sprite::create(): the
    // argument is evaluated first, and the file is there when the name is looked up. Repeated
    // names just rewrite the same file.
    std::string pic(const std::string& name, std::uint32_t w, std::uint32_t h)
    {
        writePngHeader(assets_ / name, w, h);
        return name;
    }

    // Counts the node itself plus its whole subtree, hidden nodes included. A piece with its
    // overlay counts 2, so the 48 cells give 96.
    static std::size_t count(const Node& n)
    {
        std::size_t total = 1;
        for (Node* c : n.children()) {
            total += count(*c);
        }
        return total;
    }

    void build()
    {
        auto scene = std::make_unique<Scene>();
        Layer* layer = scene->add(std::make_unique<Layer>());
        // The hook keeps a pointer to this fixture, so the object must stay where it is while the
        // scene runs; the static in screen() sees to that.
        layer->setUpdateHook([this](float dt) { clock_ += dt; });
        layer->add(Sprite::create(pic("background.png", 640, 1136)), 0);
        layer->add(Sprite::create(pic("decor.png", 640, 1136)), 1);
        layer->add(Sprite::create(pic("grid.png", 624, 624)), 1);

        std::vector<SpriteFrame> frames;
        for (int f = 1; f <= 4; ++f) {
            frames.push_back(
                makeFrame(pic("fish-" + std::to_string(f) + ".png", 104, 77), {0, 0, 104, 77}));
        }
        // Written once up front because the loop below refers to it by name only.
        pic("net.png", 60, 60);
        for (int i = 0; i < kCells; ++i) {
            auto* piece = layer->add(Sprite::create(frames[0]), 2);
            const int row = i / kCols, col = i % kCols;
            piece->setPosition(60.0f + 104.0f * col, 250.0f + 77.0f * row);
            piece->runAction(repeatForever(animate(frames, 0.4f, true)));
            auto* overlay = piece->add(Sprite::create("net.png"), 1);
            // Half of the 104 by 77 piece. As a child, the overlay is placed relative to its
            // piece.
            overlay->setPosition(52, 38.5f);
            overlay->setVisible(i % 5 == 0);
            overlay->runAction(repeatForever(sequence(scaleTo(0.5f, 0.0f), scaleTo(0.5f, 1.0f))));
        }

        auto red = Stage::get().textures().get(pic("RED.png", 32, 32));
        // 3 for each of 48 cells plus one per row and column: 144 + 14 = 158.
        for (int i = 0; i < kCells * 3 + kRows + kCols; ++i) {
            auto preset =
                i % 3 == 2 ? ParticleEmitter::Preset::Flower : ParticleEmitter::Preset::Galaxy;
            auto* e = layer->add(ParticleEmitter::create(preset), 3);
            e->setTexture(red);
            // Indices past 47 wrap to the first row again: i = 50 gives column 2, row 8 % 8 = 0,
            // thus (268, 250).
            e->setPosition(60.0f + 104 * (i % kCols), 250.0f + 77 * ((i / kCols) % kRows));
            if (i < kEmitting) {
                e->restart();
            }
            emitters_.push_back(e);
        }

        // Timed moves and scales that keep running: the fly-outs, the crab, the drawer.
        for (int i = 0; i < kTimedActions; ++i) {
            auto* s = layer->add(Sprite::create(pic("flyout.png", 104, 77)), 10);
            // One round lasts 0.7 + 0.3 + 0 = 1 second. The final move of zero length jumps back
            // to the origin; without it the sprite would already be at its target and later rounds
            // would move nothing.
            s->runAction(repeatForever(
                sequence(moveTo(0.7f, {500, 1000}), scaleTo(0.3f, 0.5f), moveTo(0.0f, {0, 0}))));
        }

        layer->add(Sprite::create(pic("ball_mask.png", 640, 700)), 5);
        for (const char* frame : {"scorebar_frame.png", "timebar_frame.png"}) {
            auto* f = layer->add(Sprite::create(pic(frame, 500, 40)), 6);
            auto* bar = f->add(ProgressBar::create(pic("bar.png", 480, 30)));
            bar->setPercentage(60);
        }
        for (int i = 0; i < 8; ++i) {
            auto* label = layer->add(Label::create("12345", "impact.ttf", 32), 8);
            label->setPosition(320, 1000.0f - 30 * i);
        }
        for (const char* mask : {"gamemask.png", "gamemask1.png", "mainmask.png"}) {
            layer->add(Sprite::create(pic(mask, 640, 1136)), 20)->setVisible(false);
        }
        for (int i = 1; i <= 5; ++i) {
            layer->add(Sprite::create(pic("help" + std::to_string(i) + ".png", 600, 900)), 21)
                ->setVisible(false);
        }
        for (int m = 0; m < 3; ++m) {
            auto* menu = layer->add(Menu::create(), 50);
            for (int b = 0; b < 7; ++b) {
                auto* button = menu->addButton(
                    Button::create(pic("btn.png", 80, 80), pic("btn_down.png", 80, 80), nullptr));
                button->setPosition(80.0f * b + 40, 60.0f + 100 * m);
                button->setVisible(b % 2 == 0);
            }
        }
        // Remaining decoration up to the size of the real screen's tree.
        for (int i = 0; i < 46; ++i) {
            layer->add(Sprite::create(pic("star.png", 20, 20)), 80)->setVisible(i % 3 == 0);
        }
        // Comes last because it gives the scene away. The raw pointers in emitters_ stay valid,
        // since moving a unique_ptr does not move the node.
        Stage::get().runScene(std::move(scene));
    }

    HeadlessRunner runner_;
    std::filesystem::path assets_;
    std::vector<ParticleEmitter*> emitters_;
    float clock_ = 0;
};

// Built on first use and shared by both benchmarks and their repetitions. Callers fetch it before
// their loop, so building and warming up are not timed, and the tree carries on from where the
// last run left it.
GameScreenFixture& screen()
{
    static GameScreenFixture fixture;
    return fixture;
}

void BM_FrameUpdate(benchmark::State& state)
{
    GameScreenFixture& s = screen();
    Stage& stage = Stage::get();
    // Each iteration advances by the same simulated step however long it really took. The counters
    // are read after the loop and show the final state.
    for (auto _ : state) {
        stage.tick(kFrame);
    }
    state.counters["nodes"] = static_cast<double>(s.nodeCount());
    state.counters["particles"] = static_cast<double>(s.liveParticles());
}

void BM_DrawListBuild(benchmark::State& state)
{
    GameScreenFixture& s = screen();
    Stage& stage = Stage::get();
    // Kept outside the loop and handed to each build again. Nothing ticks in between, so the
    // iterations all build from the same state of the tree.
    DrawList list;
    for (auto _ : state) {
        stage.buildDrawList(list);
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["items"] = static_cast<double>(list.size());
    state.counters["nodes"] = static_cast<double>(s.nodeCount());
}

} // namespace

BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

BENCHMARK_MAIN();
