#pragma once
// A pickup zone: the player stops in it until the pick radial fills; the vehicle is frozen under
// the black image and a close-up camera shows the passengers walking to it and getting in, then
// the controls come back, the zone's cargo moves onto the vehicle and the pickup is recorded.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "mission/PassengersSitting.h"

class Level;

class PickPassengers : public hv::Behaviour {
    HV_TYPE(PickPassengers)
public:
    // Fill per game second inside the zone (full after 0.375 s).
    static constexpr float kFillRate = 4.0f / 1.5f;
    // The fill fires once it has passed this.
    static constexpr float kFireFill = 0.99f;
    // Game seconds of close-up between the fill and the hand-back.
    static constexpr float kCloseUpSeconds = 1.0f;
    // Frozen while the zone loads: position x, position z and rotation x.
    static constexpr int kFreezeConstraints = 2 + 8 + 16;

    hv::Handle<hv::Transform> parkPosition;
    std::vector<hv::Handle<PassengersSitting>> passenger;
    bool hidePassengar = false;
    hv::Handle<hv::GameObject> innerCam;
    hv::Handle<hv::GameObject> GoodsToPick;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(hv::Collider& other) override;
    void OnTriggerStay(hv::Collider& other) override;
    void OnTriggerExit(hv::Collider& other) override;

    void Method();
    void BackOnTrack();

    // What a player who ends `level` without its pickup has missed: the cargo when one of the
    // level's zones holds cargo, its passengers otherwise.
    static std::string missedReason(const Level& level);

    bool playerInside() const { return isReady; }
    bool fired() const { return check; }

private:
    static bool isPlayer(const hv::Collider& other);
    void setRadialShown(bool on) const;
    void setFill(float v) const;
    float fill() const;
    void setInnerCamera(bool on) const;
    // Takes the controls off the player's vehicle and holds it in place, or gives both back.
    void holdPlayer(bool hold) const;
    // The boarding point of the vehicle being loaded (its PassengerDoor), or null.
    hv::Transform* vehicleDoor() const;
    void fire();

    hv::Handle<hv::Image> pickRadial;
    bool check = false;
    bool checkForPassengerSit = false;
    hv::Handle<hv::Camera> mainCam;
    hv::Handle<hv::GameObject> player;
    bool isReady = false;
};
