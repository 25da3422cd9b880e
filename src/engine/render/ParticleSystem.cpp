/*
 * Emits, moves and ages particles kept in one vector. Play restarts the clock and fires the burst;
 * Update moves the living, drops the expired and then emits at the rate. Both add through Emit,
 * which holds the cap. Positions are stored in the chosen simulation space, and worldPosition
 * converts them when they are read.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace hv {

HV_REGISTER(ParticleSystem, Behaviour) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Clear", &ParticleSystem::Clear)
        .op("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::Awake() {
    // Seeded before Play, whose burst already draws random numbers.
    random_.reseed(instanceId());
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    playedFor_ = 0;
    emitDebt_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    Transform& t = transform();
    bool world = simulationSpace == SimulationSpace::World;
    Vec3 origin = world ? t.position() : Vec3{};
    // In local space the object's rotation is left out here, because worldPosition applies the
    // transform later.
    Quat rot = world ? t.rotation() : Quat::identity();
    // Particles over the cap are dropped, not queued: with 495 living and a cap of 500, Emit(20)
    // adds 5.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction inside the cone around +y.
        float a = random_.range(0.0f, 2 * kPi);
        // s is the sine of the tilt away from +y and the root below its cosine, which gives dir
        // length 1. The max keeps rounding from putting a negative number under the root.
        float s = std::sin(random_.range(0.0f, spreadAngle) * kDeg2Rad);
        Vec3 dir{s * std::cos(a), std::sqrt(std::max(0.0f, 1 - s * s)), s * std::sin(a)};
        float speed = startSpeed * random_.range(0.7f, 1.0f);
        particles_.push_back({origin, rot * dir * speed, 0, lifetime * random_.range(0.8f, 1.0f)});
    }
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, which frees their places under the cap.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    playedFor_ += dt;
    if (!loop && playedFor_ >= duration) {
        playing_ = false;
        return;
    }
    // The debt does not grow while emission is off, so switching it on again releases no backlog.
    // The playing time above still runs.
    if (!emission_) return;
    // Fractions of a particle carry over between frames: at 10 a second and 0.016 s frames the
    // debt grows by 0.16, so the seventh frame reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
}

Vec3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

float ParticleSystem::sizeOf(const Particle& p) const {
    // A particle without a life counts as fully aged, which avoids dividing by zero.
    float k = p.life > 0 ? p.age / p.life : 1;
    return startSize + (endSize - startSize) * k;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    float k = clamp01(p.life > 0 ? p.age / p.life : 1);
    return {startColor.r + (endColor.r - startColor.r) * k, startColor.g + (endColor.g - startColor.g) * k,
            startColor.b + (endColor.b - startColor.b) * k, startColor.a + (endColor.a - startColor.a) * k};
}

}  // namespace hv
