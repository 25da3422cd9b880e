/*
 * Carries a zone from the player's trigger contacts to the hand-over. The trigger callbacks keep
 * isReady and store the progress in the HUD image's fill amount, which Update reads; once that
 * passes kFireFill, Update freezes the vehicle and schedules Method, which restarts the fade and
 * schedules BackOnTrack. There the finish, the zone without a successor, the waypoint and the
 * vehicle switch part ways. HUD, marker, shared target and vehicle manager are reached through
 * static instances, and a missing one just skips its step.
 */
#include "mission/CheckPoint.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "kits/CarController.h"
#include "mission/CheckPointController.h"
#include "mission/HudMenuManager.h"
#include "mission/LevelsManager.h"
#include "mission/PlayerVehicleManager.h"

HV_REGISTER(CheckPoint, hv::Behaviour) {
    t.field("nextPoint", &CheckPoint::nextPoint)
        .field("InnerNextPoint", &CheckPoint::InnerNextPoint)
        .field("isFinishPoint", &CheckPoint::isFinishPoint)
        .field("isStartPoint", &CheckPoint::isStartPoint)
        .field("isAIFinishPoint", &CheckPoint::isAIFinishPoint)
        .field("isPickPoint", &CheckPoint::isPickPoint)
        .field("target", &CheckPoint::target)
        .field("isResetPoint", &CheckPoint::isResetPoint)
        .field("nextCarController", &CheckPoint::nextCarController)
        .field("dummyVehicle", &CheckPoint::dummyVehicle)
        .field("isTrailor", &CheckPoint::isTrailor)
        .field("hideDummy", &CheckPoint::hideDummy)
        .field("nextCarControllerType", &CheckPoint::nextCarControllerType)
        .field("keepVehicle", &CheckPoint::keepVehicle)
        .op("Method", &CheckPoint::Method)
        .op("BackOnTrack", &CheckPoint::BackOnTrack)
        .op("GameComplete", &CheckPoint::GameComplete);
}

namespace {

void setActive(const hv::Handle<hv::GameObject>& object, bool on) {
    if (hv::GameObject* g = object.get()) g->SetActive(on);
}

// The member pointer picks which HUD object is wanted, so the check for a missing HUD is written
// once for all callers.
hv::GameObject* hudObject(hv::Handle<hv::GameObject> HudMenuManager::*member) {
    HudMenuManager* hud = HudMenuManager::instance.get();
    return hud ? (hud->*member).get() : nullptr;
}

hv::GameObject* marker() {
    LevelsManager* m = LevelsManager::instance.get();
    return m ? m->Bot.get() : nullptr;
}

}  // namespace

bool CheckPoint::isPlayer(const hv::Collider& other) { return other.gameObject().CompareTag("PlayerCollider"); }

void CheckPoint::setRadialShown(bool on) const {
    if (hv::GameObject* g = hudObject(&HudMenuManager::pickProgress)) g->SetActive(on);
}

void CheckPoint::setFill(float v) const {
    if (hv::Image* img = pickRadial.get()) img->setFillAmount(v);
}

// The image is the only store of the progress. Without one this reads 0, so the zone never fires.
float CheckPoint::fill() const {
    hv::Image* img = pickRadial.get();
    return img ? img->fillAmount() : 0.0f;
}

void CheckPoint::setZoneLive(hv::GameObject& zone, bool on) {
    // A sphere collider is preferred and a box is the fallback; just the one found is switched.
    hv::Collider* trigger = zone.GetComponent<hv::SphereCollider>();
    if (!trigger) trigger = zone.GetComponent<hv::BoxCollider>();
    if (!trigger) return;
    trigger->setEnabled(on);
    zone.SetActive(on);
}

void CheckPoint::moveMarkerTo(hv::GameObject& zone, hv::GameObject* zoneTarget) const {
    hv::GameObject* bot = marker();
    if (!bot) return;
    // Parent first, position second: the world position set last holds whatever the parenting did
    // to it. Without a target the marker changes parent but is not placed.
    bot->transform().SetParent(&zone.transform());
    if (zoneTarget) bot->transform().setPosition(zoneTarget->transform().position());
}

void CheckPoint::reportSceneData() const {
    const std::string where = "CheckPoint on " + gameObject().path() + ": ";
    if (isFinishPoint && !nextPoint) hv::Log::Error(where + "a finish point needs nextPoint (the object shown at the finish)");
    if (isStartPoint && !target) hv::Log::Error(where + "a start point needs its target");
    if (keepVehicle && nextCarController)
        hv::Log::Error(where + "keepVehicle is set, so nextCarController is never handed over");
}

void CheckPoint::Start() {
    reportSceneData();
    // The following zone stays hidden until this one hands over. At a finish point nextPoint is no
    // zone to wait for, so it is left as placed.
    if (hv::GameObject* next = nextPoint.get(); next && !isFinishPoint) setZoneLive(*next, false);
    setActive(nextCarController, false);
    hv::World* w = gameObject().world();
    player = w ? w->findWithTag("PlayerMain") : nullptr;
    hv::GameObject* radial = hudObject(&HudMenuManager::pickProgress);
    pickRadial = radial ? radial->GetComponent<hv::Image>() : nullptr;
    check = false;
    checkVehicleDone = false;
    // The start zone seeds the shared target and the marker; after that each hand-over in
    // BackOnTrack moves both on.
    if (isStartPoint) {
        if (CheckPointController* c = CheckPointController::instance.get()) c->targetCheckPoint = target;
        if (hv::GameObject* bot = marker()) bot->SetActive(true);
        moveMarkerTo(gameObject(), target.get());
    }
}

void CheckPoint::OnTriggerEnter(hv::Collider& other) {
    if (!isPlayer(other)) return;
    isReady = true;
    setFill(0);
    setRadialShown(true);
}

void CheckPoint::OnTriggerStay(hv::Collider& other) {
    if (!isPlayer(other)) return;
    // Set again on each contact, because the exit of one player collider clears the flag while
    // another may still be inside.
    isReady = true;
    setRadialShown(true);
    // With a 0.02 s physics step a call adds about 0.0267, so starting from 0 the fill passes 0.99
    // on the 38th call.
    setFill(fill() + hv::Time::fixedDeltaTime() * kFillRate);
}

void CheckPoint::OnTriggerExit(hv::Collider& other) {
    if (!isPlayer(other)) return;
    isReady = false;
    setRadialShown(false);
    setFill(0);
}

void CheckPoint::freezePlayer() const {
    hv::GameObject* p = player.get();
    if (!p) return;
    // On a bike just the rigidbody is held; canControl is touched for the other vehicle types
    // only. releasePlayer makes the same distinction, so the two must change together.
    if (MConstants::CurrentVehicleType != MConstants::BIKE)
        if (auto* car = p->GetComponent<hv::CarController>()) car->canControl = false;
    if (auto* body = p->GetComponent<hv::Rigidbody>()) {
        body->setIsKinematic(true);
        body->setConstraints(kFreezeConstraints);
    }
}

void CheckPoint::releasePlayer() const {
    hv::GameObject* p = player.get();
    if (!p) return;
    if (MConstants::CurrentVehicleType != MConstants::BIKE)
        if (auto* car = p->GetComponent<hv::CarController>()) car->canControl = true;
    if (auto* body = p->GetComponent<hv::Rigidbody>()) {
        body->setIsKinematic(false);
        // Clears all constraints, not just those freezePlayer set, so any the body had before the
        // zone fired are gone afterwards.
        body->setConstraints(0);
    }
}

void CheckPoint::Update() {
    if (!isReady) return;
    // The handle is empty if Start found no player or the object has gone since, so the lookup is
    // repeated while the zone is occupied.
    if (!player.get())
        if (hv::World* w = gameObject().world()) player = w->findWithTag("PlayerMain");
    // check is a latch that only Start resets: leaving and entering again does not fire the zone a
    // second time.
    if (fill() > kFireFill && !check) {
        setRadialShown(false);
        freezePlayer();
        if (hv::GameObject* black = hudObject(&HudMenuManager::blackImage)) black->SetActive(true);
        check = true;
        checkVehicleDone = true;
    }
    // Raised above and used up in the same pass, so one firing schedules Method once, even if the
    // player leaves during the delay.
    if (checkVehicleDone) {
        Invoke("Method", kFadeDelay);
        checkVehicleDone = false;
    }
}

void CheckPoint::Method() {
    if (hv::GameObject* black = hudObject(&HudMenuManager::blackImage)) {
        // Update has already shown the image, so it is switched off first to make the activation
        // happen anew.
        black->SetActive(false);
        black->SetActive(true);
    }
    Invoke("BackOnTrack", 0.0f);
}

void CheckPoint::BackOnTrack() {
    // A pick point stays in the scene after its hand-over. For other zones the rest of this method
    // still runs on the deactivated object.
    if (!isPickPoint) gameObject().SetActive(false);
    // This branch returns without releasePlayer, so the vehicle stays frozen while the HUD takes
    // over.
    if (isFinishPoint) {
        setActive(nextPoint, true);
        setRadialShown(false);
        if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->GameComplete();
        if (hv::World* w = gameObject().world())
            if (hv::GameObject* camera = w->findWithTag("MainCamera")) camera->SetActive(false);
        return;
    }
    if (!nextPoint.get()) {
        // A zone of no chain (free drive's zones to collect): collected, the vehicle drives on.
        releasePlayer();
        setRadialShown(false);
        if (CheckPointController* c = CheckPointController::instance.get()) c->PlayPickSound();
        return;
    }
    // Without a vehicle waiting here the zone is a waypoint: the player drives on in the same one.
    const bool keep = keepVehicle || !nextCarController.get();
    // In a hand-over the old vehicle is hidden while still frozen; its replacement goes to
    // switchVehicle below.
    if (keep) releasePlayer();
    else if (hv::GameObject* p = player.get()) p->SetActive(false);
    if (hv::GameObject* next = nextPoint.get()) {
        setZoneLive(*next, true);
        auto* nextZone = next->GetComponent<CheckPoint>();
        // A next object without a CheckPoint gives a null target, which also clears the shared
        // one.
        hv::GameObject* nextTarget = nextZone ? nextZone->target.get() : nullptr;
        if (CheckPointController* c = CheckPointController::instance.get()) c->targetCheckPoint = nextTarget;
        moveMarkerTo(*next, nextTarget);
        if (isTrailor)
            if (CheckPointController* c = CheckPointController::instance.get()) setActive(c->tempTrailor, false);
        setRadialShown(false);
        // hideDummy decides both outcomes: the dummy goes before the switch, or it appears after
        // it.
        if (hideDummy) setActive(dummyVehicle, false);
        if (!keep) {
            // Set before the switch, so code that reads the type during switchVehicle sees the new
            // vehicle's.
            MConstants::CurrentVehicleType = nextCarControllerType;
            if (PlayerVehicleManager* m = PlayerVehicleManager::instance.get()) m->switchVehicle(nextCarController.get());
        }
        if (!hideDummy) setActive(dummyVehicle, true);
    }
    if (CheckPointController* c = CheckPointController::instance.get()) c->PlayPickSound();
}

void CheckPoint::GameComplete() {
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->GameComplete();
}
