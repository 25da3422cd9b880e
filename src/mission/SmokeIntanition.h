#pragma once
// A burst of wheel smoke with a fading skid sound each time it is switched on: one copy of the
// smoke effect rides on every wheel, emitting for 1.2 s after each enabling. A vehicle on show
// (a garage stand) clears `burstWhenEnabled`: it stands still, so it neither smokes nor skids.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"

class SmokeIntanition : public hv::Behaviour {
    HV_TYPE(SmokeIntanition)
public:
    static constexpr float kSoundDelay = 0.2f;
    static constexpr float kSmokeSeconds = 1.2f;

    std::vector<hv::Handle<hv::WheelCollider>> allWheelColliders;
    hv::Handle<hv::AudioSource> audioSkidMarks;
    hv::Handle<hv::GameObject> wheelSmoke;  // a template: one copy per wheel
    bool burstWhenEnabled = true;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void DisableSmoke();

    const std::vector<hv::Handle<hv::ParticleSystem>>& particles() const { return wheelParticles; }

private:
    std::vector<hv::Handle<hv::ParticleSystem>> wheelParticles;  // in wheel order
};
