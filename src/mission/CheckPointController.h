#pragma once
// What the checkpoint zones of a scene share: the current target, the temporary trailer standing
// in the world, and the pick sound.

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class CheckPointController : public hv::Behaviour {
    HV_TYPE(CheckPointController)
public:
    static hv::Handle<CheckPointController> instance;

    hv::Handle<hv::GameObject> targetCheckPoint;
    hv::Handle<hv::GameObject> tempTrailor;
    hv::Handle<hv::AudioSource> pickAudioSource;
    hv::Handle<hv::GameObject> resetPoint;

    void Awake() override;
    void PlayPickSound();
    void setResetPoint(hv::GameObject* go);
};
