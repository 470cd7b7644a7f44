#include "scene_fixture.h"

#include "platform/core/picture_decode.h"
#include "platform/core/sprite.h"
#include "platform/sdl/backdrop.h"
#include "platform/sdl/picture_rows.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace probe {
namespace {

// A picture shown only through its stretched copy lets its own pixels go after a while, and a
// picture that turns out to be wanted at its own size again keeps them from then on: a second
// release would decode it once more every time it changes size.
TEST_F(StageProbe, PixelsStandInForByACopyAreFreedUntilWantedAgain)
{
    using Loader = sdl::SdlImageLoader;
    Sprite* s = scene_->add(Sprite::create("red.png"));
    s->setPosition(32, 48);
    auto showFor = [&](int frames, float scale) {
        s->setScale(scale);
        for (int i = 0; i < frames; ++i)
            draw();
    };
    const std::size_t start = Loader::decodeCount();
    showFor(100, 3);
    EXPECT_EQ(Loader::decodeCount(), start + 1);
    EXPECT_EQ(count(kRed), 24 * 24) << "the copy still shows after the pixels went";

    showFor(1, 1);
    EXPECT_EQ(Loader::decodeCount(), start + 2) << "drawn at its own size: decoded again";
    EXPECT_EQ(count(kRed), 8 * 8);

    showFor(100, 3);
    showFor(1, 1);
    EXPECT_EQ(Loader::decodeCount(), start + 2) << "kept since it was wanted again";
    EXPECT_EQ(count(kRed), 8 * 8);
}

} // namespace
} // namespace probe

namespace probe {
namespace {

// The big layers at the bottom are blended into one picture; what shows must stay exactly
// what drawing them one by one shows, through redraws of parts of the screen, once a layer
// moves and the blend is undone, and once it is blended again.
TEST_F(StageProbe, StillBottomLayersBlendedTogetherShowWhatTheyShowOneByOne)
{
    ASSERT_NO_FATAL_FAILURE(attachBig());
    Sprite* bottom = scene_->add(Sprite::create("blue.png"));
    bottom->setPosition(32, 48);
    bottom->setScale(12);
    Sprite* layer = scene_->add(Sprite::create("red.png"));
    layer->setPosition(32, 48);
    layer->setScale(6);
    layer->setOpacity(0.5f);
    Sprite* mover = scene_->add(Sprite::create("halves.png"));

    // What a renderer that has never seen the scene draws of it, in one go.
    auto fresh = [&] {
        sdl::DrawListRenderer first(*big_, fonts_);
        first.setSpace({kWidth, kHeight});
        DrawList list;
        Stage::get().buildDrawList(list);
        first.render(list);
        return big_->readPixels();
    };
    // Pixels that differ between what the renderer under test drew and what a fresh one draws.
    auto differing = [&] {
        SDL_Surface* got = big_->readPixels();
        SDL_Surface* want = fresh();
        int n = 0;
        for (int y = 0; y < got->h; ++y)
            for (int x = 0; x < got->w; ++x) {
                const auto* a =
                    static_cast<const std::uint8_t*>(got->pixels) + std::ptrdiff_t{y} * got->pitch;
                const auto* b = static_cast<const std::uint8_t*>(want->pixels) +
                                std::ptrdiff_t{y} * want->pitch;
                n += (reinterpret_cast<const std::uint32_t*>(a)[x] | 0xff000000u) !=
                     (reinterpret_cast<const std::uint32_t*>(b)[x] | 0xff000000u);
            }
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
        return n;
    };
    // The window's way: only what changed is drawn again.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            mover->setPosition(8 + static_cast<float>(i % 40), 8);
            DrawList list;
            Stage::get().buildDrawList(list);
            renderer_->renderChanges(list);
        }
    };
    auto drawnInAWholeFrame = [&] {
        DrawList list;
        Stage::get().buildDrawList(list);
        renderer_->render(list);
        return renderer_->stats().drawn;
    };
    EXPECT_EQ(drawnInAWholeFrame(), 2u) << "the two layers are drawn as one from the start";
    frames(3);
    EXPECT_EQ(differing(), 0) << "blended";

    layer->setPosition(30, 40);
    frames(3);
    EXPECT_EQ(differing(), 0) << "a layer moved";
    EXPECT_EQ(drawnInAWholeFrame(), 3u) << "a layer seen to move is drawn alone for a while";
    frames(sdl::Backdrop::kStillFrames + 2);
    EXPECT_EQ(drawnInAWholeFrame(), 2u) << "blended again once it has kept still";
    frames(3);
    EXPECT_EQ(differing(), 0) << "blended again";

    // Each new size of the window undoes the blend, but none counts against the layers: after
    // many resizes they are still blended again at the size the window keeps.
    for (int i = 0; i < 12; ++i) {
        renderer_->setSpace({static_cast<float>(kWidth + i % 2), kHeight});
        frames(sdl::Backdrop::kStillFrames + 2);
    }
    renderer_->setSpace({kWidth, kHeight});
    frames(sdl::Backdrop::kStillFrames + 2);
    EXPECT_EQ(drawnInAWholeFrame(), 2u) << "blended after many resizes";
}

} // namespace
} // namespace probe

namespace probe {
namespace {

// Pixels that no layout of a PNG could hold by accident.
std::vector<unsigned char> noise(int w, int h, int channels, unsigned seed)
{
    std::vector<unsigned char> v(static_cast<std::size_t>(w) * h * channels);
    for (unsigned char& c : v) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<unsigned char>(seed >> 16);
    }
    return v;
}

// Each PNG layout read a row at a time gives the very words the whole-picture decoder gives,
// and a file cut off in its pixels ends in a null row, not in made-up pixels.
TEST(PictureRows, EveryPngLayoutReadsAsTheWholeDecoderReadsIt)
{
    const std::string dir =
        std::filesystem::temp_directory_path() / ("shoal-rows-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(channels);
        const int w = 7, h = 5;
        const std::string path = dir + "/p.png";
        const auto pixels = noise(w, h, channels, 7u + static_cast<unsigned>(channels));
        ASSERT_TRUE(platform::writePngFile(path, w, h, channels, pixels.data(), w * channels));
        DecodedPicture whole;
        std::string why;
        ASSERT_TRUE(decodePictureFile(path, 0, whole, why)) << why;
        std::vector<std::uint32_t> want(static_cast<std::size_t>(w) * h);
        const bool opaque = whole.writeArgb(want.data(), w * 4);

        sdl::PictureRows rows;
        ASSERT_TRUE(rows.open(path, why)) << why;
        ASSERT_EQ(rows.width(), w);
        ASSERT_EQ(rows.height(), h);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = rows.next();
            ASSERT_NE(row, nullptr) << "row " << y;
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(row[x], want[static_cast<std::size_t>(y) * w + x]) << x << "," << y;
        }
        EXPECT_EQ(rows.next(), nullptr) << "past the end";
        EXPECT_EQ(rows.opaque(), opaque);
    }

    // Cut off halfway through its pixel data.
    const auto pixels = noise(64, 64, 4, 3);
    const std::string path = dir + "/cut.png";
    ASSERT_TRUE(platform::writePngFile(path, 64, 64, 4, pixels.data(), 64 * 4));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    sdl::PictureRows rows;
    std::string why;
    ASSERT_TRUE(rows.open(path, why)) << why;
    int read = 0;
    while (rows.next())
        ++read;
    EXPECT_LT(read, 64);
    EXPECT_FALSE(rows.open(dir, why)) << "a folder";
    std::filesystem::remove_all(dir);
}

// A big picture stretched straight from its file shows the pixels it shows when it was
// decoded whole first and stretched from its texture.
TEST_F(StageProbe, PictureStretchedFromItsFileMatchesOneStretchedFromItsTexture)
{
    const auto pixels = noise(300, 260, 4, 11);
    ASSERT_TRUE(
        platform::writePngFile(assetsDir() + "noise.png", 300, 260, 4, pixels.data(), 300 * 4));
    ASSERT_NO_FATAL_FAILURE(attachBig());
    Sprite* s = scene_->add(Sprite::create("noise.png"));
    s->setPosition(30, 50);
    auto shoot = [&] {
        DrawList list;
        Stage::get().buildDrawList(list);
        renderer_->render(list);
        return big_->readPixels();
    };
    s->setScale(0.17f);
    SDL_Surface* streamed = shoot();

    // Drawn at its own size first, so that it is decoded whole; then at the same scale.
    attachBig();
    s = scene_->add(Sprite::create("noise.png"));
    s->setPosition(30, 50);
    s->setScale(0.1f);
    SDL_FreeSurface(shoot());
    s->setScale(0.17f);
    SDL_Surface* fromTexture = shoot();

    int differing = 0;
    for (int y = 0; y < streamed->h; ++y)
        differing += std::memcmp(static_cast<const std::uint8_t*>(streamed->pixels) +
                                     std::ptrdiff_t{y} * streamed->pitch,
                                 static_cast<const std::uint8_t*>(fromTexture->pixels) +
                                     std::ptrdiff_t{y} * fromTexture->pitch,
                                 static_cast<std::size_t>(streamed->w) * 4) != 0;
    SDL_FreeSurface(streamed);
    SDL_FreeSurface(fromTexture);
    EXPECT_EQ(differing, 0) << "rows that differ";
}

} // namespace
} // namespace probe

namespace probe {
namespace {

// Pictures stretched taller than their files keep each file row once and are drawn a run of
// rows at a time, alone and blended into a backdrop: every frame shows exactly what copies of
// every shown row show, through redraws of parts of the screen that cut the runs anywhere.
TEST_F(StageProbe, PicturesKeptARowOnceShowWhatCopiesOfEveryRowShow)
{
    auto save = [&](const char* name, int w, int h, int channels, unsigned seed, bool hole) {
        auto pixels = noise(w, h, channels, seed);
        // A hole that no blend shows: a copy cut into pieces around it.
        for (int y = h / 4; hole && y < h * 3 / 4; ++y)
            for (int x = w / 4; x < w * 3 / 4; ++x)
                pixels[(static_cast<std::size_t>(y) * w + x) * channels + 3] = 0;
        ASSERT_TRUE(platform::writePngFile(assetsDir() + name, w, h, channels, pixels.data(),
                                           w * channels));
    };
    ASSERT_NO_FATAL_FAILURE(save("floor.png", 200, 290, 3, 5, false));
    ASSERT_NO_FATAL_FAILURE(save("sea.png", 190, 130, 4, 6, false));
    ASSERT_NO_FATAL_FAILURE(save("shade.png", 230, 250, 4, 7, true));

    auto differingRows = [](SDL_Surface* a, SDL_Surface* b) {
        int n = 0;
        for (int y = 0; y < a->h; ++y)
            n += std::memcmp(
                     static_cast<const std::uint8_t*>(a->pixels) + std::ptrdiff_t{y} * a->pitch,
                     static_cast<const std::uint8_t*>(b->pixels) + std::ptrdiff_t{y} * b->pitch,
                     static_cast<std::size_t>(a->w) * 4) != 0;
        return n;
    };
    // The same scene and the same frames, shot after each step; each redrawn part of the
    // screen must also leave it as a whole frame drawn afresh would.
    int partlyWrong = 0;
    auto shots = [&](bool everyRow) {
        attachBig();
        renderer_->keepEveryRow(everyRow);
        Sprite* floor = scene_->add(Sprite::create("floor.png"));
        floor->setPosition(32, 48);
        floor->setScale(0.335f);
        Sprite* sea = scene_->add(Sprite::create("sea.png"));
        sea->setPosition(30.37f, 57.71f); // off the floor's rows: the two repeat rows apart
        sea->setScale(0.2377f);
        Sprite* mover = scene_->add(Sprite::create("halves.png"));
        Sprite* shade = scene_->add(Sprite::create("shade.png"));
        shade->setPosition(33.3f, 41.9f);
        shade->setScale(0.2113f);
        std::vector<SDL_Surface*> out;
        DrawList list;
        Stage::get().buildDrawList(list);
        renderer_->render(list);
        out.push_back(big_->readPixels());
        for (int i = 0; i < 30; ++i) {
            mover->setPosition(5 + 1.7f * static_cast<float>(i), 3 + 2.9f * static_cast<float>(i));
            mover->setScale(1 + static_cast<float>(i % 3));
            if (i == 20)
                shade->setPosition(34.1f, 40.2f);
            DrawList next;
            Stage::get().buildDrawList(next);
            renderer_->renderChanges(next);
            out.push_back(big_->readPixels());
            sdl::DrawListRenderer fresh(*big_, fonts_);
            fresh.setSpace({kWidth, kHeight});
            fresh.render(next);
            SDL_Surface* whole = big_->readPixels();
            partlyWrong += differingRows(out.back(), whole) != 0;
            SDL_FreeSurface(whole);
        }
        return out;
    };
    const std::vector<SDL_Surface*> want = shots(true);
    const std::vector<SDL_Surface*> got = shots(false);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(partlyWrong, 0) << "frames whose redrawn parts differ from a whole frame";
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(differingRows(got[i], want[i]), 0) << "rows that differ in shot " << i;
        SDL_FreeSurface(got[i]);
        SDL_FreeSurface(want[i]);
    }
}

} // namespace
} // namespace probe

namespace probe {
namespace {

// A sprite taking turns between big pictures (an animation's frames) keeps each one's copy
// through whole frames, instead of reading it from its file again at every turn; once its
// node is gone the copies go at the next whole frame, as a last screen's do.
TEST_F(StageProbe, BigPicturesTakingTurnsOnOneSpriteKeepTheirCopies)
{
    using Loader = sdl::SdlImageLoader;
    ASSERT_NO_FATAL_FAILURE(attachBig());
    Sprite* s = scene_->add(Sprite::create("red.png"));
    s->setPosition(20, 30);
    s->setScale(4); // 320 x 320 pixels: big, and far from a quarter of the canvas
    auto wholeFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            s->setPicture(i % 2 ? "blue.png" : "red.png");
            DrawList list;
            Stage::get().buildDrawList(list);
            renderer_->render(list);
        }
    };
    wholeFrames(4);
    const std::size_t settled = Loader::decodeCount();
    wholeFrames(20);
    EXPECT_EQ(Loader::decodeCount(), settled) << "no picture read again while they take turns";

    // The sprite goes: so do the copies, and showing the pictures again reads them again.
    s->removeFromParent();
    DrawList empty;
    Stage::get().buildDrawList(empty);
    renderer_->render(empty);
    s = scene_->add(Sprite::create("red.png"));
    s->setPosition(20, 30);
    s->setScale(4);
    wholeFrames(2);
    EXPECT_EQ(Loader::decodeCount(), settled + 2);
}

} // namespace
} // namespace probe
