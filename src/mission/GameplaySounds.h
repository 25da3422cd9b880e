#pragma once
// The sounds of a gameplay scene beside the engines': tyres squealing with the player vehicle's
// slip, knocks on its body, the nitro's roar, a beep for each countdown step (higher on GO), the
// win and lose stingers when the results show, and the pick chime of the checkpoints when the
// scene gives them none. It listens to what the scene shows and does; nothing calls it.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class GameplaySounds : public hv::Behaviour {
    HV_TYPE(GameplaySounds)
public:
    hv::Handle<hv::GameObject> player;  // unset: the object tagged "PlayerMain"
    // Each beeps as it shows; the last one is GO. Unset: the first ReadyToGO's texts.
    std::vector<hv::Handle<hv::GameObject>> countdownTexts;
    hv::Handle<hv::GameObject> winMark, loseMark;  // the results' win and lose pictures
    float squealSlip = 0.25f;   // tyre slip where the squeal starts (radians sideways)
    float impactSpeed = 3.5f;   // m/s the body's velocity changes in one frame on a knock
    float volume = 0.8f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // 0..1: how loud the tyres squeal for the vehicle's worst-slipping wheel.
    float squealFor(const hv::GameObject& vehicle) const;
    hv::AudioSource* source(const char* clip) const;

private:
    hv::AudioSource* makeSource(const char* clip, bool loop);
    void lendPickSound();
    void countdown();
    void results();
    void vehicle(float dt);
    static bool rose(const hv::Handle<hv::GameObject>& g, bool& was);

    std::vector<hv::Handle<hv::AudioSource>> sources_;
    std::vector<bool> shown_;
    bool winShown_ = false, loseShown_ = false;
    hv::Vec3 lastVelocity_;
    hv::Handle<hv::GameObject> lastPlayer_;
    float knockRest_ = 0;
};
