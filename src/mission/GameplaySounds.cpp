/*
 * Plays a gameplay scene's sounds by watching its state each frame and comparing it with what was
 * remembered from the frame before. Awake makes one source per clip, found by clip name from then
 * on, so it has to run before Start lends out the pick sound. Countdown texts and result marks
 * sound when they become visible, while the skid, nitro and impact sounds follow the player's
 * vehicle.
 */
#include "mission/GameplaySounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "kits/WheelVehicle.h"
#include "mission/CheckPointController.h"
#include "mission/ReadyToGO.h"

HV_REGISTER(GameplaySounds, hv::Behaviour) {
    t.field("player", &GameplaySounds::player)
        .field("countdownTexts", &GameplaySounds::countdownTexts)
        .field("winMark", &GameplaySounds::winMark)
        .field("loseMark", &GameplaySounds::loseMark)
        .field("squealSlip", &GameplaySounds::squealSlip)
        .field("impactSpeed", &GameplaySounds::impactSpeed)
        .field("volume", &GameplaySounds::volume);
}

namespace {
constexpr float kSquealRange = 0.35f;  // slip beyond squealSlip to full squeal
constexpr float kSquealMinKmh = 8;     // standing tyres do not squeal
constexpr float kKnockRest = 0.25f;    // seconds between two knock sounds
constexpr float kGoPitch = 1.5f;
constexpr float kLockSlip = 0.3f;      // braking slip below this rolls quietly
}  // namespace

hv::AudioSource* GameplaySounds::makeSource(const char* clip, bool loop) {
    auto* s = gameObject().AddComponent<hv::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    // Taken once, at creation. The skid and impact sounds work their volume out again from the
    // field later, so a change to it while playing reaches only those two.
    s->volume = volume;
    sources_.emplace_back(s);
    return s;
}

hv::AudioSource* GameplaySounds::source(const char* clip) const {
    for (const auto& h : sources_)
        if (hv::AudioSource* s = h.get(); s && s->clip == clip) return s;
    return nullptr;
}

void GameplaySounds::Awake() {
    for (const char* loop : {"skid", "nitro"}) makeSource(loop, true);
    for (const char* once : {"impact", "beep", "win", "lose", "pick"}) makeSource(once, false);
}

void GameplaySounds::Start() {
    if (hv::World* w = gameObject().world(); w && countdownTexts.empty())
        if (auto* r = w->FindObjectOfType<ReadyToGO>()) countdownTexts = r->TextArray;
    // Texts already visible at the start are noted as shown, so they do not beep on the first
    // frame.
    shown_.assign(countdownTexts.size(), false);
    for (size_t i = 0; i < countdownTexts.size(); ++i)
        if (hv::GameObject* g = countdownTexts[i].get()) shown_[i] = g->activeInHierarchy();
    lendPickSound();
}

void GameplaySounds::lendPickSound() {
    // The checkpoints may come with a level activated later: checked every frame, it is cheap.
    if (CheckPointController* c = CheckPointController::instance.get(); c && !c->pickAudioSource)
        c->pickAudioSource = source("pick");
}

// True only on the call that finds the object newly visible; the remembered state is updated on
// each call. A missing object counts as hidden.
bool GameplaySounds::rose(const hv::Handle<hv::GameObject>& g, bool& was) {
    bool now = g && g->activeInHierarchy();
    bool up = now && !was;
    was = now;
    return up;
}

void GameplaySounds::countdown() {
    for (size_t i = 0; i < countdownTexts.size() && i < shown_.size(); ++i) {
        bool was = shown_[i];
        if (!rose(countdownTexts[i], was)) {
            shown_[i] = was;
            continue;
        }
        shown_[i] = true;
        if (hv::AudioSource* b = source("beep")) {
            // With four texts, the first three beep at pitch 1 and the last at 1.5.
            b->setPitch(i + 1 == countdownTexts.size() ? kGoPitch : 1.0f);
            b->Play();
        }
    }
}

void GameplaySounds::results() {
    if (rose(winMark, winShown_))
        if (hv::AudioSource* s = source("win")) s->Play();
    if (rose(loseMark, loseShown_))
        if (hv::AudioSource* s = source("lose")) s->Play();
}

float GameplaySounds::squealFor(const hv::GameObject& vehicle) const {
    auto* v = vehicle.GetComponent<hv::WheelVehicle>();
    if (!v || v->speed() < kSquealMinKmh) return 0;
    float slip = 0;
    for (const auto& w : v->wheels) {
        hv::WheelHit hit;
        if (w && w->GetGroundHit(hit))
            // Sliding sideways, or a wheel locked under the brakes (a driven wheel pulling hard
            // reads a large negative slip without sliding: that does not squeal).
            slip = std::max({slip, std::fabs(hit.sidewaysSlip), hit.forwardSlip - kLockSlip});
    }
    // The worst wheel on the ground decides. If squealSlip were 0.4, a sideways slip of 0.575
    // would give 0.175 / 0.35, half a squeal. A forward slip of 0.8 counts as 0.5, and a negative
    // one falls below the starting 0 and drops out.
    return hv::clamp01((slip - squealSlip) / kSquealRange);
}

void GameplaySounds::vehicle(float dt) {
    hv::GameObject* car = player.get();
    if (!car) car = hv::GameObject::FindWithTag("PlayerMain");
    auto* v = car ? car->GetComponent<hv::WheelVehicle>() : nullptr;
    float squeal = car ? squealFor(*car) : 0;
    if (hv::AudioSource* s = source("skid")) {
        if (squeal > 0.02f) {
            // Half a squeal gives 0.35 of the set volume at pitch 1.0. The playing check below
            // keeps the loop from starting over each frame.
            s->setVolume(volume * 0.7f * squeal);
            s->setPitch(0.9f + 0.2f * squeal);
            if (!s->isPlaying()) s->Play();
        } else if (s->isPlaying()) {
            s->Stop();
        }
    }
    if (hv::AudioSource* s = source("nitro")) {
        bool burning = v && v->nitroBurning();
        if (burning && !s->isPlaying()) s->Play();
        if (!burning && s->isPlaying()) s->Stop();
    }
    knockRest_ = std::max(0.0f, knockRest_ - dt);
    hv::Rigidbody* rb = car ? car->GetComponent<hv::Rigidbody>() : nullptr;
    if (!rb) {
        lastPlayer_.reset();
        return;
    }
    hv::Vec3 vel = rb->velocity();
    // The stored velocity counts only for the same car; for one just swapped in, the difference
    // between the two cars would sound like a knock. A frame in which no time passes is skipped
    // too.
    if (lastPlayer_.get() == car && dt > 0) {
        float knock = (vel - lastVelocity_).length();
        if (knock > impactSpeed && knockRest_ <= 0)
            if (hv::AudioSource* s = source("impact")) {
                // Just above the threshold this is about a third of the set volume, and it is full
                // from three times the threshold on.
                s->setVolume(volume * hv::clamp01(knock / (impactSpeed * 3)));
                s->Play();
                knockRest_ = kKnockRest;
            }
    }
    lastVelocity_ = vel;
    lastPlayer_ = car;
}

void GameplaySounds::Update() {
    lendPickSound();
    countdown();
    results();
    vehicle(hv::Time::deltaTime());
}

void GameplaySounds::OnDisable() {
    // Only the loops need stopping, as the single sounds run out by themselves. Update starts a
    // loop again when its condition still holds.
    for (const auto& h : sources_)
        if (hv::AudioSource* s = h.get(); s && s->loop) s->Stop();
}
