#include "scene_fixture.h"

#include "platform/core/sprite.h"
#include "platform/sdl/backdrop.h"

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
    // Ten pixels a point, so that the layers are big enough to count as layers.
    std::string error;
    auto big = sdl::Canvas::openOffscreen({kWidth * 10, kHeight * 10}, error);
    ASSERT_TRUE(big) << error;
    detach();
    attach(*big);
    renderer_->setSpace({kWidth, kHeight});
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
        sdl::DrawListRenderer first(*big, fonts_);
        first.setSpace({kWidth, kHeight});
        DrawList list;
        Stage::get().buildDrawList(list);
        first.render(list);
        return big->readPixels();
    };
    // Pixels that differ between what the renderer under test drew and what a fresh one draws.
    auto differing = [&] {
        SDL_Surface* got = big->readPixels();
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

    detach();
    attach(*canvas_);
}

} // namespace
} // namespace probe
