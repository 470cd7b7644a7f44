#pragma once

#include "platform/core/node.h"
#include "platform/core/texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One live particle, in the emitter's own coordinates.
struct Particle {
    Vec2 position;
    Vec2 velocity;
    float radialAccel = 0;
    float tangentialAccel = 0;
    float size = 0;
    float sizeDelta = 0;
    float rotation = 0;
    Color color;
    float colorDelta[4] = {0, 0, 0, 0}; // per second, 0-255 scale
    // The colour as it fades, kept in floats so slow fades do not round away; `color` is its
    // rounded copy.
    float rgba[4] = {255, 255, 255, 255};
    float life = 0;
    float age = 0;
};

// The square a particle's picture fills, centred on it and turned by its rotation: its corners
// in the emitter's space, in the picture's order top-left, top-right, bottom-right, bottom-left.
// Every backend draws this one square and the damage tracker bounds it.
struct ParticleQuad {
    Vec2 corners[4];
};
ParticleQuad particleQuad(const Particle& p);

// Whether a particle leaves anything on screen.
inline bool particleShows(const Particle& p)
{
    return p.size > 0 && p.color.a != 0;
}

// In the emitter's space, a box that holds every particle's quad however it is turned (half a
// square's diagonal is under 0.75 of its side); empty when there are no particles.
Rect particleBounds(const Particle* particles, std::size_t count);

// A small generator of its own, so that particles never draw from the game's shared one.
class ParticleRandom {
public:
    explicit ParticleRandom(std::uint64_t seed = 0x5eed5eedULL) : state_(seed) {}
    // Uniform in [-1, 1].
    float signedUnit();
    float unit(); // [0, 1)

private:
    std::uint64_t state_;
};

// A point emitter with two built-in looks. It is created stopped; restart() begins emitting
// from the beginning, stop() ends emission (live particles are dropped).
class ParticleEmitter : public Node {
public:
    enum class Preset { Galaxy, Flower };

    ParticleEmitter();
    static std::unique_ptr<ParticleEmitter> create(Preset preset);

    // Seconds of emission after a restart; a negative value emits until stopped.
    void setDuration(float seconds) { duration_ = seconds; }
    float duration() const { return duration_; }
    void setSpeed(float s) { speed_ = s; }
    float speed() const { return speed_; }
    void setSpeedVariance(float v) { speedVar_ = v; }
    float speedVariance() const { return speedVar_; }
    // New particles start anywhere within +-variance of the emitter's centre (its own units).
    void setPositionVariance(Vec2 variance) { posVar_ = variance; }
    Vec2 positionVariance() const { return posVar_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Preset preset() const { return preset_; }

    void restart();
    void stop();
    // Emitting now (restarted and its duration not yet over).
    bool isActive() const { return active_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation; the stage calls it every frame for visible, active emitters.
    void simulate(float dt);
    // Headless runs may skip moving particles: the game never reads them.
    static void setSimulationEnabled(bool on);
    static bool simulationEnabled();
    // New emitters take their seeds from a counter; putting it back makes a rerun in the same
    // process draw the same particles.
    static void resetSeedCounter();

    void draw(DrawList& list, const Transform& world, float opacity) const override;

private:
    void applyPreset(Preset p);
    void emitOne();

    Preset preset_ = Preset::Galaxy;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    ParticleRandom random_;
    bool active_ = false;
    float elapsed_ = 0;
    float emitCarry_ = 0;
    float duration_ = -1;
    float speed_ = 0;
    float speedVar_ = 0;
    // Preset settings.
    std::size_t maxParticles_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float emissionRate_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0;
    Vec2 posVar_;
    Color startColor_, endColor_;
    float startColorVar_[4] = {0, 0, 0, 0};
    bool additive_ = true;
};

} // namespace platform
