#include "platform/core/particles.h"

#include "platform/core/draw_list.h"
#include "platform/core/internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Per thread, as the stage that resets them is.
thread_local bool g_simulate = true;
thread_local std::uint64_t g_seedCounter = 0;

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

std::uint8_t toByte(float v)
{
    // Never negative here, so adding a half and truncating is rounding. lround would differ on
    // values just under a half whose float sum rounds up to the next whole number, and shift
    // colours the game shows today.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// What sets the two presets apart; everything else they share. A value with its variance.
struct Spread {
    float base, variance;
};
struct PresetSettings {
    std::size_t maxParticles;
    Spread life, speed, radialAccel, tangentialAccel, startSize;
    float endSize;
    Color startColor;
    std::array<float, 4> startColorVar;
    Color endColor;
};

// Galaxy, a swirl: sparks leave slowly, are pulled back towards the centre and whirl round it,
// darkening as they go. They start near white, so the picture's own colour shows: a red fish
// bursts red. Flower, warm petals: pushed outward with a gentle turn, opening and fading as
// they go.
// clang-format off
constexpr PresetSettings kGalaxy =
    {180, {3.5f, 1}, {55, 12}, {-70, 5}, {90, 5}, {34, 8}, 20, {235, 235, 235, 255}, {20, 20, 20, 0}, {30, 30, 40, 255}};
constexpr PresetSettings kFlower =
    {220, {3, 1},    {70, 15}, {25, 10}, {25, 10}, {28, 8}, 40, {250, 150, 60, 255}, {5, 60, 50, 40}, {120, 20, 10, 0}};
// clang-format on

} // namespace

float ParticleRandom::unit()
{
    // splitmix64: tiny, fast and good enough for sparks.
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

float ParticleRandom::signedUnit()
{
    return unit() * 2.0f - 1.0f;
}

ParticleEmitter::ParticleEmitter()
    : random_(0x5eed5eedULL + 0x9e3779b97f4a7c15ULL * ++g_seedCounter)
{
    internal().kind = Internal::Kind::Emitter;
}

std::unique_ptr<ParticleEmitter> ParticleEmitter::create(Preset preset)
{
    auto emitter = std::make_unique<ParticleEmitter>();
    emitter->applyPreset(preset);
    return emitter;
}

void ParticleEmitter::applyPreset(Preset p)
{
    const PresetSettings& settings = p == Preset::Galaxy ? kGalaxy : kFlower;
    preset_ = p;
    duration_ = -1;
    additive_ = true;
    angle_ = 90;
    angleVar_ = 360;
    posVar_ = {0, 0};
    maxParticles_ = settings.maxParticles;
    life_ = settings.life.base;
    lifeVar_ = settings.life.variance;
    speed_ = settings.speed.base;
    speedVar_ = settings.speed.variance;
    radialAccel_ = settings.radialAccel.base;
    radialAccelVar_ = settings.radialAccel.variance;
    tangentialAccel_ = settings.tangentialAccel.base;
    tangentialAccelVar_ = settings.tangentialAccel.variance;
    startSize_ = settings.startSize.base;
    startSizeVar_ = settings.startSize.variance;
    endSize_ = settings.endSize;
    startColor_ = settings.startColor;
    std::copy(settings.startColorVar.begin(), settings.startColorVar.end(), startColorVar_);
    endColor_ = settings.endColor;
    emissionRate_ = static_cast<float>(maxParticles_) / life_;
}

// The game keeps three emitters on every fish, nearly all of them idle: a pool is held only
// while its sparks fly.
void ParticleEmitter::restart()
{
    particles_.clear();
    particles_.reserve(maxParticles_);
    active_ = true;
    elapsed_ = 0;
    emitCarry_ = 0;
}

void ParticleEmitter::stop()
{
    active_ = false;
    particles_ = {};
    emitCarry_ = 0;
}

void ParticleEmitter::emitOne()
{
    Particle p;
    p.position = {posVar_.x * random_.signedUnit(), posVar_.y * random_.signedUnit()};
    float angle = (angle_ + angleVar_ * random_.signedUnit()) * kDegrees;
    float speed = speed_ + speedVar_ * random_.signedUnit();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAccel = radialAccel_ + radialAccelVar_ * random_.signedUnit();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random_.signedUnit();
    p.life = std::max(0.05f, life_ + lifeVar_ * random_.signedUnit());
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * random_.signedUnit());
    float endSize = endSize_ < 0 ? p.size : endSize_;
    p.sizeDelta = (endSize - p.size) / p.life;
    const std::uint8_t start[4] = {startColor_.r, startColor_.g, startColor_.b, startColor_.a};
    const std::uint8_t end[4] = {endColor_.r, endColor_.g, endColor_.b, endColor_.a};
    for (int i = 0; i < 4; ++i) {
        float from = std::clamp(start[i] + startColorVar_[i] * random_.signedUnit(), 0.0f, 255.0f);
        p.rgba[i] = from;
        p.colorDelta[i] = (static_cast<float>(end[i]) - from) / p.life;
    }
    p.color = {toByte(p.rgba[0]), toByte(p.rgba[1]), toByte(p.rgba[2]), toByte(p.rgba[3])};
    particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt)
{
    if (dt <= 0) {
        return;
    }
    if (active_) {
        elapsed_ += dt;
        if (g_simulate) {
            float interval = 1.0f / emissionRate_;
            emitCarry_ += dt;
            while (particles_.size() < maxParticles_ && emitCarry_ > interval) {
                emitOne();
                emitCarry_ -= interval;
            }
            // A full pool must not bank time for a burst later.
            emitCarry_ = std::min(emitCarry_, interval);
        }
        if (duration_ >= 0 && elapsed_ >= duration_) {
            active_ = false;
        }
    }
    if (!g_simulate) {
        particles_.clear();
        return;
    }

    // Expired particles are swapped out first, so the update below runs over a plain range.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    for (Particle& p : particles_) {
        float px = p.position.x;
        float py = p.position.y;
        float len2 = px * px + py * py;
        float ax = 0;
        float ay = 0;
        // At the centre there is no outward direction; the particle just keeps its speed.
        if (len2 > 1e-8f) {
            float inv = 1.0f / std::sqrt(len2);
            float rx = px * inv;
            float ry = py * inv;
            ax = rx * p.radialAccel - ry * p.tangentialAccel;
            ay = ry * p.radialAccel + rx * p.tangentialAccel;
        }
        p.velocity.x += ax * dt;
        p.velocity.y += ay * dt;
        p.position.x = px + p.velocity.x * dt;
        p.position.y = py + p.velocity.y * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        for (int c = 0; c < 4; ++c) {
            p.rgba[c] += p.colorDelta[c] * dt;
        }
        p.color = {toByte(p.rgba[0]), toByte(p.rgba[1]), toByte(p.rgba[2]), toByte(p.rgba[3])};
    }
    if (!active_ && particles_.empty()) {
        particles_ = {};
    }
}

void ParticleEmitter::setSimulationEnabled(bool on)
{
    g_simulate = on;
}

bool ParticleEmitter::simulationEnabled()
{
    return g_simulate;
}

void ParticleEmitter::resetSeedCounter()
{
    g_seedCounter = 0;
}

ParticleQuad particleQuad(const Particle& p)
{
    const float half = p.size * 0.5f;
    // Rotation is clockwise in degrees, in the emitter's y-up space.
    const float rad = p.rotation * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 square[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    ParticleQuad q;
    for (int k = 0; k < 4; ++k)
        q.corners[k] = {p.position.x + square[k].x * cs + square[k].y * sn,
                        p.position.y - square[k].x * sn + square[k].y * cs};
    return q;
}

Rect particleBounds(const Particle* particles, std::size_t count)
{
    if (count == 0)
        return {};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Particle& p = particles[i];
        const float reach = p.size * 0.75f;
        if (i == 0) {
            minX = p.position.x - reach, maxX = p.position.x + reach;
            minY = p.position.y - reach, maxY = p.position.y + reach;
        }
        minX = std::min(minX, p.position.x - reach);
        maxX = std::max(maxX, p.position.x + reach);
        minY = std::min(minY, p.position.y - reach);
        maxY = std::max(maxY, p.position.y + reach);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void ParticleEmitter::draw(DrawList& list, const Transform& world, float opacity) const
{
    // Without simulation an emitting emitter has no particles; it still shows as one item so
    // that a test can see it is on.
    if (particles_.empty() && !(active_ && !g_simulate)) {
        return;
    }
    DrawItem& item = list.add();
    item.kind = DrawItem::Kind::Particles;
    item.node = this;
    item.texture = texture_.get();
    if (texture_) {
        item.source = {0, 0, static_cast<float>(texture_->width),
                       static_cast<float>(texture_->height)};
    }
    item.world = world;
    item.worldRect = world.applyToRect({0, 0, 0, 0});
    item.flipX = flipX();
    item.opacity = opacity;
    item.z = zOrder();
    item.particles = particles_.data();
    item.particleCount = particles_.size();
    item.additive = additive_;
}

} // namespace platform
