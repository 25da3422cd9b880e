/*
 * Puts the player into a vehicle and points the cameras, controls, traffic and mini map at it.
 * Start settles the vehicle type first, because the camera choice and Spawn both read it, then
 * makes the vehicle from the level's template or the garage's. switchVehicle does the same wiring
 * for a vehicle that already exists. The remaining methods recover a tipped bike, open the pause
 * menu and reload the scene, where a static flag carries a chosen driving preset across the
 * reload.
 */
#include "mission/PlayerVehicleManager.h"

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/Application.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "kits/BikeController.h"
#include "kits/CarController.h"
#include "kits/ChaseCamera.h"
#include "kits/DrivingControls.h"
#include "kits/VehicleSettings.h"
#include "mission/CarControllerRules.h"
#include "mission/DrivingControlsRules.h"
#include "mission/GarageVehicle.h"
#include "mission/LevelsManager.h"
#include "monetisation/AdsManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

HV_REGISTER(PlayerVehicleManager, hv::Behaviour) {
    t.field("selectedBehaviorIndex", &PlayerVehicleManager::selectedBehaviorIndex)
        .field("PlayerFollower", &PlayerVehicleManager::PlayerFollower)
        .field("PauseMenu", &PlayerVehicleManager::PauseMenu)
        .field("miniMap", &PlayerVehicleManager::miniMap)
        .field("bikeCam", &PlayerVehicleManager::bikeCam)
        .field("BikeControls", &PlayerVehicleManager::BikeControls)
        .field("CarCamera", &PlayerVehicleManager::CarCamera)
        .field("BikeCameraRoot", &PlayerVehicleManager::BikeCameraRoot)
        .field("trafficSystem", &PlayerVehicleManager::trafficSystem)
        .field("garageVehicles", &PlayerVehicleManager::garageVehicles)
        .op("switchVehicle", &PlayerVehicleManager::switchVehicle)
        .op("Spawn", &PlayerVehicleManager::Spawn)
        .op("ReAdjustBike", &PlayerVehicleManager::ReAdjustBike)
        .op("ResetCar", &PlayerVehicleManager::ResetCar)
        .op("RespawnBike", &PlayerVehicleManager::RespawnBike)
        .op("isReset", &PlayerVehicleManager::isReset)
        .op("PauseGame", &PlayerVehicleManager::PauseGame)
        .op("RestartScene", &PlayerVehicleManager::RestartScene)
        .op("Quit", &PlayerVehicleManager::Quit)
        .op("SelectBehavior", &PlayerVehicleManager::SelectBehavior)
        .op("InitBehavior", &PlayerVehicleManager::InitBehavior);
}

hv::Handle<PlayerVehicleManager> PlayerVehicleManager::instance;
// Static because the reload destroys this component, and the next one has to learn that a preset
// was chosen.
bool PlayerVehicleManager::keepBehaviorOnce_ = false;

namespace {

void setActive(const hv::Handle<hv::GameObject>& object, bool on) {
    if (hv::GameObject* g = object.get()) g->SetActive(on);
}

hv::ChaseCamera* chaseCamera(hv::World* w) { return w ? w->FindObjectOfType<hv::ChaseCamera>() : nullptr; }

void refreshControls() {
    if (hv::DrivingControls* dc = hv::DrivingControls::Instance.get()) dc->RefreshVehicleList();
}

void enableControls() {
    if (hv::DrivingControls* dc = hv::DrivingControls::Instance.get()) DrivingControlsRules::enableControlles(*dc);
}

// The target is set before the follower is enabled, so it does not start running without one. An
// unset follower is skipped.
void pointFollower(const hv::Handle<hv::FollowTarget>& follower, hv::GameObject* vehicle) {
    if (hv::FollowTarget* follow = follower.get()) {
        follow->target = vehicle;
        follow->setEnabled(true);
    }
}

// Answers -1 when the active scene is not in the build order, which reloadActiveScene takes as the
// sign to load by name.
int buildIndexOfActiveScene() {
    const auto& order = hv::SceneManager::buildOrder();
    const std::string active = hv::SceneManager::ActiveSceneName();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == active) return static_cast<int>(i);
    return -1;
}

void reloadActiveScene() {
    // A scene outside the build order (a test scene) is reloaded by its name.
    const int index = buildIndexOfActiveScene();
    if (index >= 0) hv::SceneManager::LoadScene(index);
    else hv::SceneManager::LoadScene(hv::SceneManager::ActiveSceneName());
}

}  // namespace

void PlayerVehicleManager::Awake() {
    instance = this;
    // Installed in Awake so that the rules are in place before Start makes the player's car.
    CarControllerRules::install();
}

void PlayerVehicleManager::Start() {
    Level* level = LevelsManager::current();
    if (level) MConstants::CurrentVehicleType = level->vehicle;
    // Free drive in the garage's vehicle: a car, whatever the level it stands in for.
    if (level && garageVehicleFor()) MConstants::CurrentVehicleType = MConstants::CAR;
    const bool bike = MConstants::CurrentVehicleType == MConstants::BIKE;
    setActive(CarCamera, !bike);
    setActive(BikeCameraRoot, bike);
    // A level starts on the first driving preset; the reload of InitBehavior keeps the one chosen.
    if (keepBehaviorOnce_) keepBehaviorOnce_ = false;
    else hv::VehicleSettings::SetBehavior(0);
    Spawn();
    if (AdsManager* ads = AdsManager::instance.get()) {
        if (MConstants::CurrentGameMode == MConstants::LEVEL) ads->RemoveBanner();
        else if (MConstants::CurrentGameMode == MConstants::FREE) ads->RequestBanner();
        // Requested in every mode, unlike the banner, which is removed for levels and requested
        // for free drive.
        ads->RequestInterstitial();
    }
}

// Dropping x and z and normalising leaves a turn about the vertical axis, so the vehicle stands
// upright on a tilted marker. For example (0.1, 0.7, 0.1, 0.7) becomes about (0, 0.707, 0, 0.707),
// a heading of 90 degrees.
hv::Quat PlayerVehicleManager::headingOnly(hv::Quat q) { return hv::Quat{0, q.y, 0, q.w}.normalized(); }

// With four points the draw is between 0 and 3. An empty list also gives 0, so the caller has to
// rule it out before indexing, as Spawn does.
int PlayerVehicleManager::drawSpawnPoint(int n) { return n <= 1 ? 0 : hv::Random::Int(0, n - 1); }

hv::GameObject* PlayerVehicleManager::garageVehicleFor() const {
    if (MConstants::CurrentGameMode != MConstants::FREE) return nullptr;
    PlayerDataController* owner = PlayerDataController::Instance.get();
    if (!owner) return nullptr;
    const int selected = owner->playerData.CurrentSelectedVehicle;
    // The selection counts from 1, so vehicle 1 is garageVehicles[0]. Zero or a number past the
    // list gives null, and vehicleTemplate then falls back to the level's car.
    if (selected < 1 || selected > static_cast<int>(garageVehicles.size())) return nullptr;
    return garageVehicles[static_cast<size_t>(selected - 1)].get();
}

hv::GameObject* PlayerVehicleManager::vehicleTemplate(Level& level) const {
    if (hv::GameObject* garage = garageVehicleFor()) return garage;
    return level.levelCar.get();
}

// Later sources of the start pose override earlier ones: the level's LastKnownPosition is read
// first, a drawn free-drive point replaces it, and the chase camera's pose serves when the
// position is still zero. A Level is needed even in free drive, because the fallback vehicle
// template comes from it.
void PlayerVehicleManager::Spawn() {
    LevelsManager* levels = LevelsManager::instance.get();
    Level* level = LevelsManager::current();
    hv::World* w = gameObject().world();
    if (!levels || !level || !w) return;
    hv::Vec3 position;
    hv::Quat rotation;
    if (hv::GameObject* start = level->LastKnownPosition.get()) {
        position = start->transform().position();
        rotation = start->transform().rotation();
        // The marker has done its work once its pose is read, so it is taken out of the scene.
        start->SetActive(false);
    } else if (MConstants::CurrentGameMode == MConstants::LEVEL) {
        hv::Log::Error("Level on " + level->gameObject().path() + ": LastKnownPosition is not set; the vehicle starts at the origin");
    }
    if (MConstants::CurrentGameMode == MConstants::FREE && !levels->freeModeSpawnPoints.empty()) {
        const int i = drawSpawnPoint(static_cast<int>(levels->freeModeSpawnPoints.size()));
        if (hv::GameObject* point = levels->freeModeSpawnPoints[static_cast<size_t>(i)].get()) {
            position = point->transform().position();
            rotation = point->transform().rotation();
        }
    }
    hv::ChaseCamera* chase = chaseCamera(w);
    // The origin stands for "no position found", so a marker placed exactly at the origin gives
    // way to the camera as well.
    if (position == hv::Vec3{} && chase) {
        position = chase->transform().position();
        rotation = chase->transform().rotation();
    }
    hv::GameObject* original = vehicleTemplate(*level);
    if (!original) {
        hv::Log::Error("Level on " + level->gameObject().path() + ": levelCar is not set; no vehicle is made");
        return;
    }
    hv::GameObject* vehicle = w->Instantiate(*original, position + hv::Vec3{0, kSpawnLift, 0}, headingOnly(rotation));
    // Kept for recoverBike, which works on this handle.
    newVehicle = vehicle;
    GarageVehicle::tune(*vehicle);
    pointFollower(PlayerFollower, vehicle);
    // A bike needs only its camera's target here; the chase camera and the control list are set up
    // for cars.
    if (MConstants::CurrentVehicleType == MConstants::BIKE) {
        if (hv::BikeCamera* cam = bikeCam.get()) cam->target = &vehicle->transform();
    } else {
        if (auto* car = vehicle->GetComponent<hv::CarController>()) car->canControl = true;
        if (chase) chase->SetPlayerCar(vehicle);
        refreshControls();
    }
    attachTraffic();
    if (hv::MiniMap* map = miniMap.get()) map->SetTarget(vehicle);
}

void PlayerVehicleManager::attachTraffic() const {
    hv::GameObject* traffic = trafficSystem.get();
    hv::World* w = gameObject().world();
    // The camera is looked up only when there is traffic to attach; a missing camera leaves the
    // traffic where it is.
    hv::GameObject* camera = traffic && w ? w->findWithTag("MainCamera") : nullptr;
    if (!camera) return;
    traffic->transform().SetParent(&camera->transform(), false);
    // Set after the parent, since a local position counts from it: zero puts the traffic system
    // right at the camera, and it then travels along.
    traffic->transform().localPosition = hv::Vec3{0, 0, 0};
}

// The branch follows CurrentVehicleType and does not look at the vehicle itself, so the type has
// to be set before this call.
void PlayerVehicleManager::switchVehicle(hv::GameObject* vehicle) {
    if (!vehicle) return;
    hv::World* w = gameObject().world();
    // A garage vehicle waiting in the scene drives with the player's upgrades too.
    GarageVehicle::tune(*vehicle);
    if (MConstants::CurrentVehicleType == MConstants::BIKE) {
        setActive(CarCamera, false);
        setActive(BikeCameraRoot, true);
        if (hv::BikeCamera* cam = bikeCam.get()) {
            cam->SwitchToStartView();
            cam->target = &vehicle->transform();
            cam->BindRider();
        }
        vehicle->SetActive(true);
        enableControls();
    } else {
        setActive(CarCamera, true);
        setActive(BikeCameraRoot, false);
        hv::ChaseCamera* chase = chaseCamera(w);
        if (chase) chase->ResetCamera();
        pointFollower(PlayerFollower, vehicle);
        if (auto* car = vehicle->GetComponent<hv::CarController>()) car->canControl = true;
        if (chase) chase->SetPlayerCar(vehicle);
        enableControls();
        refreshControls();
        vehicle->SetActive(true);
    }
    attachTraffic();
    // Repeated for both branches because the vehicle is active by now, while the car branch's
    // earlier refresh ran before its activation.
    refreshControls();
    if (hv::MiniMap* map = miniMap.get()) map->SetTarget(vehicle);
}

// Stands the bike up where it is: the heading is kept, pitch and roll go to zero, and the position
// rises by kRecoveryLift. A bike lying at roll 80 with heading 90 ends at (0, 90, 0). A vehicle
// without a BikeController, or a speed that recovers() turns down, leaves everything unchanged.
void PlayerVehicleManager::recoverBike() {
    hv::GameObject* vehicle = newVehicle.get();
    auto* bike = vehicle ? vehicle->GetComponent<hv::BikeController>() : nullptr;
    if (!bike || !recovers(bike->speed())) return;
    hv::Transform& t = vehicle->transform();
    t.setRotation(hv::Quat::euler(0, t.eulerAngles().y, 0));
    hv::Vec3 p = t.position();
    t.setPosition({p.x, p.y + kRecoveryLift, p.z});
}

void PlayerVehicleManager::ReAdjustBike() { recoverBike(); }
void PlayerVehicleManager::ResetCar() { recoverBike(); }
void PlayerVehicleManager::RespawnBike() { recoverBike(); }

void PlayerVehicleManager::isReset() { hv::VehicleSettings::isResetting = false; }

void PlayerVehicleManager::PauseGame() { setActive(PauseMenu, true); }

void PlayerVehicleManager::OnApplicationFocus(bool hasFocus) {
    // As a phone game does when it goes to the background: the pause menu opens over a running
    // mission (not over the start panel, the results or a pause that is already open).
    if (hasFocus || !MConstants::isGameStarted || MConstants::isGameOver) return;
    hv::GameObject* menu = PauseMenu.get();
    // An open menu is left alone, and without a menu the game simply runs on.
    if (!menu || menu->activeSelf()) return;
    PauseGame();
}

void PlayerVehicleManager::RestartScene() { reloadActiveScene(); }

void PlayerVehicleManager::Quit() { hv::Application::Quit(); }

// Only stores the choice; InitBehavior applies it.
void PlayerVehicleManager::SelectBehavior(int index) { selectedBehaviorIndex = index; }

void PlayerVehicleManager::InitBehavior() {
    // A refused preset ends here, with no reload and no flag left behind for a later start.
    if (!hv::VehicleSettings::SetBehavior(selectedBehaviorIndex)) return;
    // Raised before the reload, as the new scene's Start would otherwise put preset 0 back.
    keepBehaviorOnce_ = true;
    reloadActiveScene();
}
