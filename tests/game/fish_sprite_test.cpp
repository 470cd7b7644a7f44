/*
 * Exercises a single fishSprite on a headless stage, without the rest of the game screen. A fresh
 * fixture for each test seeds the generator, resets the fish table and starts an empty scene; the
 * test then adds a piece, steps the runner's clock and reads back picture names, scale and
 * position. Expected names are built from the same table the fixture resets, so they follow its
 * order rather than fixed file names.
 */
#include "platform/core/actions.h"
#include "platform/core/stage.h"
#include "platform/core/texture_cache.h"
#include "platform/headless/headless.h"
#include "screens/game/fish_sprite.h"
#include "shell/fish_catalogue.h"
#include "shell/session.h"
#include "shell/shared_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Piece : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setAssetsDir(SHOAL_ASSETS_DIR);
        resetSession();
        gameRandom().seed(5);
        resetFishTexture(kFishAryCount);
        auto scene = std::make_unique<platform::Scene>();
        // Taken before the move, because `scene` is null afterwards; the pointer only observes.
        sceneRoot = scene.get();
        runner.stage().runScene(std::move(scene));
    }

    fishSprite* make(int fish) { return sceneRoot->add(fishSprite::create(fish)); }
    static std::string frameName(int fish, int f)
    {
        // `f` counts from 1, while the sprite's `frames` array counts from 0.
        return g_fishResetAry()[fish] + std::to_string(f) + ".png";
    }

    platform::HeadlessRunner runner;
    platform::Scene* sceneRoot = nullptr;
};

TEST_F(Piece, ShowsFirstFrameAndSwimsThroughFourFramesEveryOnePointSixSeconds)
{
    fishSprite* piece = make(3);
    EXPECT_EQ(piece->fishIndex, 3);
    EXPECT_EQ(piece->textureName, frameName(3, 1));
    EXPECT_EQ(piece->pictureName(), frameName(3, 1));
    EXPECT_FALSE(piece->overlay->visible());

    const platform::Rect frameRect{0, 0, 104, 77};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(piece->frames[f].pictureName(), frameName(3, f + 1));
        EXPECT_EQ(piece->frames[f].rect, frameRect);
    }
    // 0.4 s a frame: frame 2 from 0.4 s, frame 4 from 1.2 s, frame 1 again from 1.6 s.
    runner.stepSeconds(0.5);
    EXPECT_EQ(piece->frame().pictureName(), frameName(3, 2));
    // 1.3 s in total, inside the last frame's span of 1.2 to 1.6 s.
    runner.stepSeconds(0.8);
    EXPECT_EQ(piece->frame().pictureName(), frameName(3, 4));
    runner.stepSeconds(0.4);
    EXPECT_EQ(piece->frame().pictureName(), frameName(3, 1));
}

TEST_F(Piece, OverlayKindsShowTheirMarkAndOthersChangeNothing)
{
    fishSprite* piece = make(1);
    // One piece runs through these in order, so the order matters: 0 and -1 come last and must
    // hide the overlay yet keep the picture that 7 left.
    const struct {
        int kind;
        bool shown;
        const char* picture;
    } cases[] = {{4, true, "net.png"},        {1, true, "Horizon_power.png"},
                 {2, true, "Vert_power.png"}, {3, true, "skullBomb.png"},
                 {7, true, "skullBomb.png"},  {0, false, "skullBomb.png"},
                 {-1, false, "skullBomb.png"}};
    for (const auto& c : cases) {
        piece->resetAnimation(c.kind);
        EXPECT_EQ(piece->overlay->visible(), c.shown) << c.kind;
        EXPECT_EQ(piece->overlay->pictureName(), c.picture) << c.kind;
    }
}

TEST_F(Piece, OverlayPulsesBetweenNothingAndFullSizeEachSecond)
{
    fishSprite* piece = make(2);
    piece->resetAnimation(4);
    // The middle of the 104 by 77 frame.
    EXPECT_EQ(piece->overlay->position(), (platform::Vec2{52, 38.5f}));
    runner.stepSeconds(0.25);
    EXPECT_NEAR(piece->overlay->scaleX(), 0.5, 0.1);
    runner.stepSeconds(0.25);
    EXPECT_NEAR(piece->overlay->scaleX(), 0.0, 1e-3);
    runner.stepSeconds(0.5);
    EXPECT_NEAR(piece->overlay->scaleX(), 1.0, 1e-3);
}

// A swimming piece given one fish after another: each shows at once, and swims on as itself.
TEST_F(Piece, EveryNewFishShowsAtOnceAndSwimsItsOwnFrames)
{
    fishSprite* piece = make(3);
    runner.stepSeconds(0.5); // swimming, on frame 2
    // Each round ends on frame 2, so the next fish must go back to frame 1.
    for (int fish : {5, 7, 8, 1}) {
        piece->setTexturewithIndex(fish);
        EXPECT_EQ(piece->pictureName(), frameName(fish, 1)) << "fish " << fish;
        // A leftover animation of the previous fish would put its own picture back on this step.
        runner.stepFrames(1);
        EXPECT_EQ(piece->pictureName(), frameName(fish, 1)) << "fish " << fish;
        runner.stepSeconds(0.4);
        EXPECT_EQ(piece->pictureName(), frameName(fish, 2)) << "fish " << fish;
    }
}

TEST_F(Piece, NewFishKeepsItsOverlayAndStopsARunningMove)
{
    fishSprite* piece = make(2);
    piece->resetAnimation(4);
    piece->setPosition(10, 10);
    piece->runAction(platform::moveTo(1.0f, {110, 10}));
    runner.stepFrames(2);
    // Caught partway through the one-second move, so any further motion would show.
    const platform::Vec2 stoppedAt = piece->position();

    piece->setTexturewithIndex(7);
    EXPECT_EQ(piece->textureName, "PINATA-1.png");
    EXPECT_TRUE(piece->overlay->visible());
    EXPECT_EQ(piece->overlay->pictureName(), "net.png");
    // Five frames at 24 a second are about 0.21 s, too short for the swim to leave frame 1.
    runner.stepFrames(5);
    EXPECT_EQ(piece->position(), stoppedAt);
    EXPECT_EQ(piece->frame().pictureName(), "PINATA-1.png");
}

} // namespace
