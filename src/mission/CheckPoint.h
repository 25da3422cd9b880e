#pragma once
// One zone of a mission's checkpoint chain: the player stands in it until the pick radial fills,
// the vehicle is frozen and the screen fades, then the next zone and the next vehicle take over;
// a finish point hands the mission's completion to the HUD. A zone that keeps the vehicle (or has none
// waiting in it) lets the player drive on in the one being driven (cargo, crates, passengers aboard).

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "state/MConstants.h"

class CheckPoint : public hv::Behaviour {
    HV_TYPE(CheckPoint)
public:
    // Game seconds from the radial filling to the fade step.
    static constexpr float kFadeDelay = 1.0f;
    // The fill fires once it has passed this.
    static constexpr float kFireFill = 0.99f;
    // Fill per game second inside the zone (full after 0.75 s).
    static constexpr float kFillRate = 2.0f / 1.5f;
    // Frozen while the zone hands over: position x, position z and rotation x.
    static constexpr int kFreezeConstraints = 2 + 8 + 16;

    hv::Handle<hv::GameObject> nextPoint;
    hv::Handle<hv::GameObject> InnerNextPoint;
    bool isFinishPoint = false;
    bool isStartPoint = false;
    bool isAIFinishPoint = false;
    bool isPickPoint = false;
    hv::Handle<hv::GameObject> target;
    bool isResetPoint = false;
    hv::Handle<hv::GameObject> nextCarController;
    hv::Handle<hv::GameObject> dummyVehicle;
    bool isTrailor = false;
    bool hideDummy = false;
    MConstants::VEHICLE nextCarControllerType = MConstants::CAR;
    // No hand-over: the vehicle being driven is given back once the zone has faded.
    bool keepVehicle = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(hv::Collider& other) override;
    void OnTriggerStay(hv::Collider& other) override;
    void OnTriggerExit(hv::Collider& other) override;

    void Method();
    void BackOnTrack();
    void GameComplete();

    bool playerInside() const { return isReady; }
    bool fired() const { return check; }

private:
    static bool isPlayer(const hv::Collider& other);
    // One line in the log for each limit of the scene data this zone breaks.
    void reportSceneData() const;
    void setRadialShown(bool on) const;
    void setFill(float v) const;
    float fill() const;
    // Hides or shows the next zone with its trigger; a zone without a sphere or box trigger is left as placed.
    static void setZoneLive(hv::GameObject& zone, bool on);
    void moveMarkerTo(hv::GameObject& zone, hv::GameObject* zoneTarget) const;
    void freezePlayer() const;
    // Gives the frozen vehicle back to the player, as it was before the zone fired.
    void releasePlayer() const;

    bool isReady = false;
    bool check = false;
    bool checkVehicleDone = false;
    hv::Handle<hv::Image> pickRadial;
    hv::Handle<hv::GameObject> player;
};
