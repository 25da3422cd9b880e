/*
 * Runs a pickup from the player's arrival to the hand-back of the controls. The trigger callbacks
 * fill the HUD's radial image, which also serves as the timer that Update reads. Once it is full
 * enough, fire() freezes the vehicle, switches to the close-up and sends the passengers walking.
 * Update then schedules Method, which hides the waiting cargo and schedules BackOnTrack to undo
 * the freeze and record the pickup.
 */
#include "mission/PickPassengers.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "kits/BikeController.h"
#include "kits/CarController.h"
#include "mission/GoodsBehaviourController.h"
#include "mission/HudMenuManager.h"
#include "mission/Level.h"
#include "mission/PassengerDoor.h"
#include "state/MConstants.h"

HV_REGISTER(PickPassengers, hv::Behaviour) {
    t.field("parkPosition", &PickPassengers::parkPosition)
        .field("passenger", &PickPassengers::passenger)
        .field("hidePassengar", &PickPassengers::hidePassengar)
        .field("innerCam", &PickPassengers::innerCam)
        .field("GoodsToPick", &PickPassengers::GoodsToPick)
        .op("Method", &PickPassengers::Method)
        .op("BackOnTrack", &PickPassengers::BackOnTrack);
}

namespace {

// The member pointer lets one helper fetch different HUD objects; it gives null when the scene has
// no HUD or the object is not set.
hv::GameObject* hudObject(hv::Handle<hv::GameObject> HudMenuManager::*member) {
    HudMenuManager* hud = HudMenuManager::instance.get();
    return hud ? (hud->*member).get() : nullptr;
}

hv::Camera* cameraOf(hv::GameObject* g) { return g ? g->GetComponent<hv::Camera>() : nullptr; }

}  // namespace

bool PickPassengers::isPlayer(const hv::Collider& other) { return other.gameObject().CompareTag("PlayerCollider"); }

void PickPassengers::setRadialShown(bool on) const {
    if (hv::GameObject* g = hudObject(&HudMenuManager::pickProgress)) g->SetActive(on);
}

void PickPassengers::setFill(float v) const {
    if (hv::Image* img = pickRadial.get()) img->setFillAmount(v);
}

// Without a radial image this reads 0 for good, so the zone cannot fire.
float PickPassengers::fill() const {
    hv::Image* img = pickRadial.get();
    return img ? img->fillAmount() : 0.0f;
}

void PickPassengers::setInnerCamera(bool on) const {
    if (hv::Camera* cam = cameraOf(innerCam.get())) cam->setEnabled(on);
}

void PickPassengers::Start() {
    MConstants::isPassengerPicked = false;
    hv::World* w = gameObject().world();
    player = w ? w->findWithTag("PlayerMain") : nullptr;
    hv::GameObject* radial = hudObject(&HudMenuManager::pickProgress);
    pickRadial = radial ? radial->GetComponent<hv::Image>() : nullptr;
    mainCam = cameraOf(w ? w->findWithTag("MainCamera") : nullptr);
    check = false;
    checkForPassengerSit = false;
    if (!cameraOf(innerCam.get()))
        hv::Log::Warning(gameObject().path() + ": PickPassengers.innerCam has no Camera; the pickup shows no close-up");
    setInnerCamera(false);
    // Hiding is optional, but fire() activates the passengers in either case.
    if (hidePassengar)
        for (const auto& p : passenger)
            if (PassengersSitting* s = p.get()) s->gameObject().SetActive(false);
}

void PickPassengers::OnTriggerEnter(hv::Collider& other) {
    if (!isPlayer(other)) return;
    isReady = true;
    setFill(0);
    setRadialShown(true);
}

void PickPassengers::OnTriggerStay(hv::Collider& other) {
    if (!isPlayer(other)) return;
    isReady = true;
    setRadialShown(true);
    // At a physics step of 0.02 s each call adds about 0.053, so the fill is 0.96 after 18 steps
    // and passes kFireFill on the 19th.
    setFill(fill() + hv::Time::fixedDeltaTime() * kFillRate);
}

void PickPassengers::OnTriggerExit(hv::Collider& other) {
    if (!isPlayer(other)) return;
    // Leaving early throws the progress away; the next visit starts from an empty radial.
    isReady = false;
    setRadialShown(false);
    setFill(0);
}

void PickPassengers::holdPlayer(bool hold) const {
    hv::GameObject* p = player.get();
    if (!p) return;
    // Cars and bikes alike: whichever driving controller the vehicle carries loses its controls.
    if (auto* car = p->GetComponent<hv::CarController>()) car->canControl = !hold;
    else if (auto* bike = p->GetComponent<hv::BikeController>()) bike->canControl = !hold;
    // Releasing sets fixed values, not kinematic and no constraints; the state from before the
    // hold is not remembered.
    if (auto* body = p->GetComponent<hv::Rigidbody>()) {
        body->setIsKinematic(hold);
        body->setConstraints(hold ? kFreezeConstraints : 0);
    }
}

void PickPassengers::Update() {
    if (!isReady) return;
    hv::World* w = gameObject().world();
    // The player's vehicle is made at run time and may not exist yet when Start looks for it, so
    // an empty handle is looked up again here.
    if (!player.get() && w) player = w->findWithTag("PlayerMain");
    if (!mainCam.get()) mainCam = cameraOf(w ? w->findWithTag("MainCamera") : nullptr);
    // check stays true after firing, which keeps a full radial from starting the pickup again.
    if (fill() > kFireFill && !check) fire();
    // Tested after fire() in the same Update, so the timer is set even if switching the zone's
    // collider off leads to isReady being cleared.
    if (checkForPassengerSit) {
        Invoke("Method", kCloseUpSeconds);
        checkForPassengerSit = false;
    }
}

void PickPassengers::fire() {
    if (auto* zone = GetComponent<hv::Collider>()) zone->setEnabled(false);
    if (auto* look = GetComponent<hv::MeshRenderer>()) look->setEnabled(false);
    setRadialShown(false);
    holdPlayer(true);
    if (hv::GameObject* black = hudObject(&HudMenuManager::blackImage)) black->SetActive(true);
    if (hv::Camera* cam = mainCam.get()) cam->setEnabled(false);
    setInnerCamera(true);
    // The zone's passengers come out and walk to their seats while the close-up shows them.
    hv::Transform* door = vehicleDoor();
    for (const auto& p : passenger)
        if (PassengersSitting* s = p.get()) {
            // The door fills in only for a missing seat; a seat named by the scene is kept. A path
            // of two entries with the second unset ends at the door, and an empty path becomes the
            // door alone. Without a door the path stays as it is, and the passenger stops at the
            // gap.
            if (door && (s->tt.empty() || !s->tt.back().get())) {
                if (s->tt.empty()) s->tt.emplace_back();
                s->tt.back() = door;
            }
            s->gameObject().SetActive(true);
            s->canISit = true;
        }
    check = true;
    checkForPassengerSit = true;
}

hv::Transform* PickPassengers::vehicleDoor() const {
    hv::GameObject* p = player.get();
    PassengerDoor* door = p ? p->GetComponentInChildren<PassengerDoor>() : nullptr;
    return door ? &door->transform() : nullptr;
}

void PickPassengers::Method() {
    if (hv::GameObject* black = hudObject(&HudMenuManager::blackImage)) {
        // fire() has already shown the image, so showing it again would change nothing; switching
        // it off first makes it go through a fresh activation.
        black->SetActive(false);
        black->SetActive(true);
    }
    Invoke("BackOnTrack", 0.0f);
    if (hv::GameObject* goods = GoodsToPick.get()) goods->SetActive(false);
}

// The timer ends the close-up, not the walk: passengers still on their way are hidden too.
// isPassengerPicked is set last, once the controls are back.
void PickPassengers::BackOnTrack() {
    if (hv::GameObject* p = player.get())
        if (auto* goods = p->GetComponentInChildren<GoodsBehaviourController>()) goods->ShowGoods();
    if (hv::Camera* cam = mainCam.get()) cam->setEnabled(true);
    setInnerCamera(false);
    holdPlayer(false);
    // The passengers have got in: they ride on out of sight.
    for (const auto& p : passenger)
        if (PassengersSitting* s = p.get()) s->gameObject().SetActive(false);
    MConstants::isPassengerPicked = true;
}

std::string PickPassengers::missedReason(const Level& level) {
    // One zone with cargo decides for the whole level; a level without zones gets the passenger
    // text.
    for (PickPassengers* zone : level.gameObject().GetComponentsInChildren<PickPassengers>(true))
        if (zone->GoodsToPick.get()) return "Cargo Missed!";
    return "Passenger Missed!";
}
