/*
 * Gives the zones one shared object, reached through the static instance that Awake fills in
 * before zones use it in Start. A second controller's Awake would replace the first.
 */
#include "mission/CheckPointController.h"

HV_REGISTER(CheckPointController, hv::Behaviour) {
    t.field("targetCheckPoint", &CheckPointController::targetCheckPoint)
        .field("tempTrailor", &CheckPointController::tempTrailor)
        .field("pickAudioSource", &CheckPointController::pickAudioSource)
        .field("resetPoint", &CheckPointController::resetPoint)
        .op("PlayPickSound", &CheckPointController::PlayPickSound)
        .op("setResetPoint", &CheckPointController::setResetPoint);
}

hv::Handle<CheckPointController> CheckPointController::instance;

void CheckPointController::Awake() { instance = this; }

void CheckPointController::PlayPickSound() {
    if (hv::AudioSource* a = pickAudioSource.get()) {
        // Stopping first makes a quick second pick play the sound from its beginning.
        a->Stop();
        a->Play();
    }
}

void CheckPointController::setResetPoint(hv::GameObject* go) { resetPoint = go; }
