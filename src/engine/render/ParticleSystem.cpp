/*
 * Spawns, moves and draws short-lived sprites from one list of particles. Playing starts a burst,
 * update then turns the emission rate into whole spawns, moves what is alive and drops what has
 * expired, and collect submits the rest with colour and size taken from their age. Two flags steer
 * this: one says emission goes on, the other that the system still counts as playing, which
 * outlasts emission when a one-shot runs out. Positions are kept in node or world space, and
 * spawning, gravity and drawing must all agree on which.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"

namespace gloam {

void ParticleSystem::reflect(Reflector<ParticleSystem>& r) {
    r.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("randomness", &ParticleSystem::randomness)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("shape", &ParticleSystem::shape)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeBox", &ParticleSystem::shapeBox)
        .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .field("material", &ParticleSystem::materialData_)
        .state("isPlaying", &ParticleSystem::playing_)
        .method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stop)
        .method("clear", &ParticleSystem::clear)
        .method("emit", &ParticleSystem::emit);
}

float ParticleSystem::random01() {
    // xorshift64*: particles keep their own stream so they never disturb the game's seeded draws.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The shift keeps the top 24 bits, which a float holds exactly, so the result lies in 0..1 and
    // never reaches 1.
    return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / 16777216.0f;
}

void ParticleSystem::awake() {
    uint64_t s = static_cast<uint64_t>(randomSeed);
    if (s == 0) {
        s = 1469598103934665603ull;
        for (unsigned char c : node().name()) s = (s ^ c) * 1099511628211ull;
    }
    // Xorshift would stay at zero forever, so the lowest bit is forced on; seeds 2 and 3 therefore
    // give the same stream.
    rng_ = s | 1u;
    if (materialData_ && materials_.count() == 0) materials_.setSharedMaterial(materialData_, 0);
}

void ParticleSystem::onEnable() {
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

void ParticleSystem::play() {
    // Does nothing while emission runs, but a one-shot that only waits for its last particles
    // starts afresh, burst included.
    if (playing_ && emitting_) return;
    if (materialData_ && materials_.count() == 0) materials_.setSharedMaterial(materialData_, 0);
    playing_ = emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

// Works whether or not the system is playing; a zero or negative count spawns nothing.
void ParticleSystem::emit(int count) {
    if (particles_.capacity() == 0 && count > 0) {
        // Room for the most that can be alive at once (a steady stream's count plus a burst), so a slow
        // emitter does not grow its list frame after frame long after the scene has started.
        const float longest = startLifetime * (1.0f + std::clamp(randomness, 0.0f, 1.0f));
        // With rate 10, lifetime 2, randomness 0.25 and no burst, the longest life is 2.5 s, so
        // peak is 25 + 1 = 26.
        const int peak = burstCount + static_cast<int>(std::ceil(std::max(0.0f, emissionRate) * longest)) + 1;
        // The upper bound is at least count, since clamp needs its limits in order even when
        // maxParticles is smaller.
        particles_.reserve(static_cast<size_t>(std::clamp(peak, count, std::max(count, maxParticles))));
    }
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i)
        spawnOne();
}

void ParticleSystem::spawnOne() {
    // Randomness 0.25 gives a factor from 0.75 up to 1.25, so a lifetime of 2 s falls between 1.5
    // and 2.5 s.
    auto vary = [&](float v) { return v * (1.0f + randomness * (2.0f * random01() - 1.0f)); };
    Vec3 pos(0), dir(0, 0, 1);
    // Uniform height and angle cover the unit sphere evenly; two uniform angles would crowd the
    // poles.
    auto randomDirection = [&] {
        const float z = 2.0f * random01() - 1.0f, a = 2.0f * kPi * random01();
        const float rr = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return Vec3(rr * std::cos(a), rr * std::sin(a), z);
    };
    switch (shape) {
        case ParticleShape::Point:
            dir = randomDirection();
            break;
        case ParticleShape::Sphere:
            dir = randomDirection();
            // The distance is uniform along the radius, so starts are denser near the centre.
            pos = dir * (shapeRadius * random01());
            break;
        case ParticleShape::Hemisphere:
            dir = randomDirection();
            if (dir.z < 0) dir.z = -dir.z;
            pos = dir * (shapeRadius * random01());
            break;
        case ParticleShape::Cone: {
            // The square root spreads starts evenly over the disc instead of bunching them in the
            // middle.
            const float a = 2.0f * kPi * random01(), r = shapeRadius * std::sqrt(random01());
            pos = Vec3(std::cos(a) * r, std::sin(a) * r, 0);
            // The clamp stops short of 90 degrees, where the tangent blows up. Reusing the start's
            // angle makes each particle lean outward from its own side of the base.
            const float spread =
                std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDeg2Rad) * std::sqrt(random01());
            dir = glm::normalize(Vec3(std::cos(a) * spread, std::sin(a) * spread, 1.0f));
            break;
        }
        case ParticleShape::Box:
            pos = (Vec3(random01(), random01(), random01()) - Vec3(0.5f)) * shapeBox;
            dir = Vec3(0, 0, 1);
            break;
    }
    Particle p;
    p.age = 0;
    // The floor keeps lifetime above zero, as collect divides by it.
    p.lifetime = std::max(0.01f, vary(startLifetime));
    p.size = std::max(0.0f, vary(startSize));
    p.color = startColor;
    const float speed = vary(startSpeed);
    // World particles take the node's transform once, at birth, and ignore its later moves; local
    // ones stay in node space until collect applies the matrix.
    if (simulationSpace == SimulationSpace::World) {
        p.position = node().transformPoint(pos);
        p.velocity = node().transformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::update() {
    const float dt = world().time().deltaTime();
    if (dt <= 0) return;
    if (playing_) {
        time_ += dt;
        if (emitting_) {
            // Bounded by the particle limit, so an absurd rate neither overflows the count nor loops long.
            emitDebt_ = std::min(emitDebt_ + std::max(0.0f, emissionRate) * dt,
                                 static_cast<float>(std::max(0, maxParticles)) + 1.0f);
            // The fraction is carried over: at rate 10 and 0.016 s steps the debt grows by 0.16,
            // so the seventh update reaches 1.12, spawns one and keeps 0.12.
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            // Spawning comes before the move below, so new particles already age and travel by
            // this step.
            emit(n);
            if (!looping && time_ >= duration) emitting_ = false;
        }
    }
    // A system at rest with nothing alive has nothing to move (most of a level's emitters, most frames).
    if (particles_.empty()) {
        // Also ends play here, because the early return skips the same check at the bottom.
        if (playing_ && !emitting_) playing_ = false;
        return;
    }
    // Gravity acts along the world's down; in local space that is the node's own down direction.
    Vec3 g = Vec3(0, -9.81f * gravityModifier, 0);
    if (simulationSpace == SimulationSpace::Local) g = node().inverseTransformDirection(g);
    size_t alive = 0;
    // Survivors are packed to the front in their old order. The write index never passes the read
    // position, so no unread particle is overwritten: if the second of three expires, the third
    // moves into its place and the size becomes 2.
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes first, so the move already uses the new speed.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::collect(FrameRenderer& frame) {
    if (particles_.empty()) return;
    const Material* mat = materials_.drawn(0);
    if (!mat && materialData_) mat = materialData_.get();
    const bool local = simulationSpace == SimulationSpace::Local;
    const Mat4 m = local ? node().localToWorldMatrix() : Mat4(1.0f);
    // Sprites have one size, so only the node's y axis scale counts; the floor keeps it positive
    // on a node scaled to zero.
    const float scale = local ? std::max(1e-4f, glm::length(Vec3(m[1]))) : 1.0f;
    for (const Particle& p : particles_) {
        // Stays below 1, since update has removed every particle whose age reached its lifetime.
        const float t = p.age / p.lifetime;
        const Color c = colorOverLifetime.keys.empty() ? p.color : p.color * colorOverLifetime.evaluate(t);
        const float s = p.size * (sizeOverLifetime.points.empty() ? 1.0f : sizeOverLifetime.evaluate(t));
        const Vec3 w = local ? Vec3(m * Vec4(p.position, 1.0f)) : p.position;
        frame.drawParticle(w, s * scale, c, mat);
    }
}

}  // namespace gloam
