/*
 * Checks the progress bar and the particle emitter through their own getters and through the draw
 * list the runner builds, so both the state and what would be painted are covered. Emitters start
 * stopped and need a restart, after which stepped frames advance them while they are visible.
 * Particle simulation is a static switch shared by the emitters: tests that need live particles
 * turn it on first, and one test relies on it being off.
 */
#include "fixture.h"

#include "platform/core/particles.h"
#include "platform/core/progress_bar.h"

#include <cstdlib>

using namespace platform;
using testing_platform::StageTest;

TEST_F(StageTest, ProgressBarClampsAndShowsTheLeftPartFromItsLeftEdge)
{
    picture("bar.png", 200, 20);
    auto* bar = scene().add(ProgressBar::create("bar.png"));
    bar->setPosition(300, 100);
    // Pairs of the value set and the value kept: -5 rises to 0, 40 stays, 250 drops to 100.
    for (auto [set, kept] : {std::pair{-5.0f, 0.0f}, {40.0f, 40.0f}, {250.0f, 100.0f}}) {
        bar->setPercentage(set);
        EXPECT_EQ(bar->percentage(), kept) << set;
    }
    bar->setPercentage(25);
    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 1u);
    const DrawItem& item = list.items()[0];
    EXPECT_EQ(item.kind, DrawItem::Kind::Bar);
    // 25 percent of the 200 wide picture is 50, cut from its left side at full height.
    EXPECT_EQ(item.source, (Rect{0, 0, 50, 20}));
    // The bar's box is centred on (300, 100); the shown quarter starts at its left edge.
    EXPECT_EQ(item.worldRect, (Rect{200, 90, 50, 20}));
    // The content size stays that of the whole picture, whatever part is shown.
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

    flash->setDuration(0.5f);
    flash->restart();
    // Six frames of 1/24 s are 0.25 s, still within the duration of 0.5 s. The seven further on
    // bring the total to 13 frames, about 0.54 s.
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

    // Unlike running out of time, stopping drops the live particles at once.
    flash->stop();
    EXPECT_TRUE(flash->particles().empty());
    EXPECT_TRUE(runner().drawnNames().empty());
}

TEST_F(EmitterTest, HiddenEmittersDoNotAdvance)
{
    ParticleEmitter::setSimulationEnabled(true);
    ParticleEmitter* bloom = emitter(ParticleEmitter::Preset::Flower);
    // Restarted before it is hidden, so the emitter is active and only its visibility can hold it
    // back. The same ten frames produce particles once it is shown.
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
    // The first number after the seed is noted and the seed set again. Had the particles drawn
    // even one number, the call at the end would return a later one.
    long expected = ::lrand48();
    ::srand48(1234);
    ParticleEmitter* a = emitter(ParticleEmitter::Preset::Galaxy);
    ParticleEmitter* b = emitter(ParticleEmitter::Preset::Flower);
    a->restart();
    b->restart();
    runner().stepFrames(48);
    // Without live particles the comparison below would prove nothing.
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
        // Doubling and shifting puts the unit value on the signed scale, 0.75 becoming 0.5, so the
        // two streams can be compared. One difference in the thousand draws is enough.
        differ = differ || (u * 2 - 1) != s;
    }
    EXPECT_TRUE(differ);
}
