#pragma once
// Particles for smoke, snow, splashes, explosions and fireworks: emitted at a rate and in bursts,
// moving with gravity, growing and fading over their life. In local space they follow the object;
// in world space they stay where they were emitted.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/services/Random.h"

namespace hv {

enum class SimulationSpace { Local, World };

class ParticleSystem : public Behaviour {
    HV_TYPE(ParticleSystem)
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;        // seconds of emission when not looping
    float rateOverTime = 10;   // particles a second while emitting
    int burstCount = 0;        // emitted at once when it starts playing
    float lifetime = 2;
    float startSpeed = 2;
    float spreadAngle = 25;    // cone around the object's +y, degrees
    float startSize = 0.5f, endSize = 1.5f;
    Color startColor{0.8f, 0.8f, 0.8f, 0.8f};
    Color endColor{0.8f, 0.8f, 0.8f, 0};
    float gravity = 0;         // metres a second squared, down
    SimulationSpace simulationSpace = SimulationSpace::World;
    int maxParticles = 500;

    struct Particle {
        Vec3 position;  // world, or local to the object in local space
        Vec3 velocity;
        float age = 0, life = 1;
    };

    void Play();
    void Stop();  // emission stops; living particles fade out
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    // Emission on or off without clearing, as the game's effects switch it.
    void setEmission(bool on) { emission_ = on; }
    bool emission() const { return emission_; }

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Position, size and colour of one particle now, in world space.
    Vec3 worldPosition(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

    void Awake() override;
    void Update() override;

private:
    bool playing_ = false;
    bool emission_ = true;
    float emitDebt_ = 0, playedFor_ = 0;
    std::vector<Particle> particles_;
    RandomSource random_{0x5eed};
};

}  // namespace hv
