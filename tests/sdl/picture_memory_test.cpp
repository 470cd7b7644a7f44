#include "scene_fixture.h"

#include "platform/core/sprite.h"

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
