/*
 * Awake prepares one smoke copy per wheel with emission off, and each enabling then turns emission
 * on, plays the skid sound and schedules DisableSmoke. FixedUpdate lowers the volume meanwhile.
 * The particle list must keep the order of allWheelColliders, since OnEnable pairs the two by
 * index.
 */
#include "mission/SmokeIntanition.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/WheelHit.h"

HV_REGISTER(SmokeIntanition, hv::Behaviour) {
    t.field("allWheelColliders", &SmokeIntanition::allWheelColliders)
        .field("audioSkidMarks", &SmokeIntanition::audioSkidMarks)
        .field("wheelSmoke", &SmokeIntanition::wheelSmoke)
        .field("burstWhenEnabled", &SmokeIntanition::burstWhenEnabled)
        .op("DisableSmoke", &SmokeIntanition::DisableSmoke);
}

void SmokeIntanition::Awake() {
    hv::World* world = gameObject().world();
    hv::GameObject* smoke = wheelSmoke.get();
    if (!world || !smoke) return;
    hv::Transform& self = transform();
    for (const auto& handle : allWheelColliders) {
        hv::WheelCollider* wheel = handle.get();
        hv::GameObject* copy = world->Instantiate(*smoke, self.position(), self.rotation());
        hv::ParticleSystem* particles = copy->GetComponentInChildren<hv::ParticleSystem>(true);
        // Added even when the copy has no particle system, so that index i still belongs to wheel
        // i.
        wheelParticles.emplace_back(particles);
        if (particles) particles->setEmission(false);
        if (wheel) copy->transform().SetParent(&wheel->transform(), true);
        // Done after parenting, so that zero means the wheel's own centre.
        copy->transform().setLocalPosition(hv::Vec3{});
    }
}

void SmokeIntanition::OnEnable() {
    if (!burstWhenEnabled) return;
    for (size_t i = 0; i < wheelParticles.size(); ++i) {
        hv::WheelHit hit;
        if (i < allWheelColliders.size())
            if (hv::WheelCollider* wheel = allWheelColliders[i].get()) wheel->GetGroundHit(hit);
        if (hv::ParticleSystem* p = wheelParticles[i].get()) p->setEmission(true);
    }
    if (hv::AudioSource* audio = audioSkidMarks.get()) {
        audio->PlayDelayed(kSoundDelay);
        // Restores what the last fade took away. The fade starts at once while the sound waits 0.2
        // s, so it is first heard at a volume of about 0.8.
        audio->setVolume(1);
    }
    // Finds the method by name, so the text must match the op registered above.
    Invoke("DisableSmoke", kSmokeSeconds);
}

void SmokeIntanition::FixedUpdate() {
    // The skid sound fades out over one second of game time.
    if (hv::AudioSource* audio = audioSkidMarks.get())
        audio->setVolume(std::max(0.0f, audio->volume - hv::Time::fixedDeltaTime()));
}

void SmokeIntanition::DisableSmoke() {
    for (const auto& handle : wheelParticles)
        if (hv::ParticleSystem* p = handle.get()) p->setEmission(false);
}
