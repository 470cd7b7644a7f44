/*
 * Checks how a progress bar and particle emitters behave in a stepped scene, then the random
 * source and the square geometry behind particles. The scene tests add a node, step frames through
 * the fixture's runner, and compare the node's own state with the draw list built from it. An
 * emitter produces nothing until it is restarted, and its particles also need the simulation
 * switch, which belongs to the class and not to one emitter. The last two tests need no scene:
 * they call the random source and the quad functions directly.
 */
#include "fixture.h"

#include "platform/core/particles.h"
#include "platform/core/progress_bar.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace platform;
using testing_platform::StageTest;

TEST_F(StageTest, ProgressBarClampsAndShowsTheLeftPartFromItsLeftEdge)
{
    picture("bar.png", 200, 20);
    auto* bar = scene().add(ProgressBar::create("bar.png"));
    bar->setPosition(300, 100);
    // Values outside 0 to 100 are pulled to the nearer end: -5 reads back as 0 and 250 as 100,
    // while 40 stays.
    for (auto [set, kept] : {std::pair{-5.0f, 0.0f}, {40.0f, 40.0f}, {250.0f, 100.0f}}) {
        bar->setPercentage(set);
        EXPECT_EQ(bar->percentage(), kept) << set;
    }
    // A quarter of the 200-wide picture is 50, and the box's left edge is 300 - 200 / 2 = 200.
    bar->setPercentage(25);
    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 1u);
    const DrawItem& item = list.items()[0];
    EXPECT_EQ(item.kind, DrawItem::Kind::Bar);
    EXPECT_EQ(item.source, (Rect{0, 0, 50, 20}));
    // The bar's box is centred on (300, 100); the shown quarter starts at its left edge.
    EXPECT_EQ(item.worldRect, (Rect{200, 90, 50, 20}));
    // The size used for layout stays that of the whole picture, however little of it is shown.
    EXPECT_EQ(bar->contentSize(), (Size{200, 20}));
}

namespace {

class EmitterTest : public StageTest {
protected:
    ParticleEmitter* emitter(ParticleEmitter::Preset preset)
    {
        return scene().add(ParticleEmitter::create(preset), 3);
    }
};

} // namespace

TEST_F(EmitterTest, CreatedStoppedRestartedThenEndsAfterItsDuration)
{
    ParticleEmitter::setSimulationEnabled(true);
    ParticleEmitter* flash = emitter(ParticleEmitter::Preset::Galaxy);
    EXPECT_FALSE(flash->isActive());
    EXPECT_TRUE(flash->particles().empty());
    EXPECT_TRUE(runner().drawnNames().empty());

    // At 24 frames a second 0.5 s is 12 frames, so the first 6 steps fall inside the duration and
    // the next 7 pass its end.
    flash->setDuration(0.5f);
    flash->restart();
    runner().stepFrames(6);
    EXPECT_TRUE(flash->isActive());
    std::size_t live = flash->particles().size();
    EXPECT_GT(live, 0u);
    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.items()[0].kind, DrawItem::Kind::Particles);
    EXPECT_EQ(list.items()[0].particleCount, live);
    EXPECT_TRUE(list.items()[0].additive);

    runner().stepFrames(7); // past 0.5 s: emission over, the sparks fade out by themselves
    EXPECT_FALSE(flash->isActive());
    EXPECT_FALSE(flash->particles().empty());

    // Running out of time leaves the living sparks in place; stop() clears them at once.
    flash->stop();
    EXPECT_TRUE(flash->particles().empty());
    EXPECT_TRUE(runner().drawnNames().empty());
}

TEST_F(EmitterTest, HiddenEmittersDoNotAdvance)
{
    ParticleEmitter::setSimulationEnabled(true);
    ParticleEmitter* bloom = emitter(ParticleEmitter::Preset::Flower);
    bloom->restart();
    bloom->setVisible(false);
    runner().stepFrames(10);
    EXPECT_TRUE(bloom->particles().empty());
    bloom->setVisible(true);
    runner().stepFrames(10);
    EXPECT_FALSE(bloom->particles().empty());
}

TEST_F(EmitterTest, WithoutSimulationAnActiveEmitterStillShowsAsOneEmptyItem)
{
    ParticleEmitter* galaxy = emitter(ParticleEmitter::Preset::Galaxy);
    galaxy->setTexture(stage().textures().get("RED.png"));
    // Nothing turns the simulation on here, so the count stays 0 after five frames. The item is
    // listed because the emitter is active.
    galaxy->restart();
    runner().stepFrames(5);
    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.items()[0].particleCount, 0u);
    EXPECT_EQ(list.items()[0].label(), "RED.png");
    galaxy->stop();
    EXPECT_EQ(runner().drawList().size(), 0u);
}

TEST_F(EmitterTest, ParticlesNeverDrawFromTheGamesGenerator)
{
    ParticleEmitter::setSimulationEnabled(true);
    ::srand48(1234);
    // The first number after seeding. Seeding again with the same value must give it once more,
    // unless the emitters took numbers in between.
    long expected = ::lrand48();
    ::srand48(1234);
    ParticleEmitter* a = emitter(ParticleEmitter::Preset::Galaxy);
    ParticleEmitter* b = emitter(ParticleEmitter::Preset::Flower);
    a->restart();
    b->restart();
    runner().stepFrames(48);
    // Without living particles the comparison below would prove nothing.
    ASSERT_FALSE(a->particles().empty());
    EXPECT_EQ(::lrand48(), expected);
}

TEST(ParticleRandomTest, StaysInRangeAndDependsOnTheSeed)
{
    ParticleRandom a(1);
    ParticleRandom b(2);
    bool differ = false;
    for (int i = 0; i < 1000; ++i) {
        float u = a.unit();
        float s = b.signedUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        ASSERT_GE(s, -1.0f);
        ASSERT_LE(s, 1.0f);
        // u * 2 - 1 brings the unit draw to the signed scale, so 0.75 becomes 0.5 and both streams
        // can be compared.
        differ = differ || (u * 2 - 1) != s;
    }
    EXPECT_TRUE(differ);
}

namespace {

// The one square every backend draws for a particle: its side is the particle's size whatever the
// turn, the turn is clockwise (the picture's top-left corner goes right at 90 degrees), and the
// bounds the damage tracker uses hold every corner of every particle.
TEST(ParticleQuad, IsTheTurnedSquareAndTheBoundsHoldIt)
{
    struct Case {
        float rotation;
        Vec2 topLeft; // where the picture's top-left corner lands, from the centre
    };
    // Half the side is 2, so the unturned corner is at (-2, 2) with y upwards; at 45 degrees it
    // stands half a diagonal, 2 * sqrt(2), above the centre.
    for (const Case& c : {Case{0, {-2, 2}}, Case{90, {2, 2}}, Case{180, {2, -2}},
                          Case{-90, {-2, -2}}, Case{45, {0, 2.828427f}}}) {
        SCOPED_TRACE(c.rotation);
        Particle p;
        p.position = {10, 20};
        p.size = 4;
        p.rotation = c.rotation;
        const ParticleQuad q = particleQuad(p);
        EXPECT_NEAR(q.corners[0].x, 10 + c.topLeft.x, 1e-4f);
        EXPECT_NEAR(q.corners[0].y, 20 + c.topLeft.y, 1e-4f);
        for (int k = 0; k < 4; ++k) {
            const Vec2 a = q.corners[k], b = q.corners[(k + 1) % 4];
            EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 4, 1e-4f) << k;
        }
    }

    // Sizes run from 2 to 30 and turns up to 663 degrees, so the bounds also meet angles beyond a
    // full turn.
    std::vector<Particle> sparks(40);
    for (std::size_t i = 0; i < sparks.size(); ++i) {
        sparks[i].position = {static_cast<float>(i % 7) * 13 - 30, static_cast<float>(i) * 3 - 50};
        sparks[i].size = 2 + static_cast<float>(i % 5) * 7;
        sparks[i].rotation = static_cast<float>(i) * 17;
    }
    const Rect box = particleBounds(sparks.data(), sparks.size());
    for (const Particle& p : sparks)
        for (const Vec2 corner : particleQuad(p).corners) {
            EXPECT_GE(corner.x, box.minX());
            EXPECT_LE(corner.x, box.maxX());
            EXPECT_GE(corner.y, box.minY());
            EXPECT_LE(corner.y, box.maxY());
        }
    const Rect none = particleBounds(sparks.data(), 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

} // namespace
