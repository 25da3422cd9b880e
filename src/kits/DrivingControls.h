#pragma once
// The on-screen driving controls: gas, brake, left, right, the steering wheel, handbrake, nitro,
// gear and camera buttons, held by touch or mouse; also the keyboard (arrows or WASD, space,
// shift), a game controller's "Horizontal", "Gas" and "Brake" axes and, when steering by tilt is
// on, the accelerometer. Every frame they arrange themselves for the kit's steering switches and
// feed the cars in their list (every CarController of the scene, see RefreshVehicleList).
// They also show the car's state on themselves: "D" or "R" on the gear button and what is left
// of the nitro on a gauge along the nitro button; every label and icon gets a dark rim.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kits/CarController.h"

namespace hv {

class DrivingControls : public Behaviour {
    HV_TYPE(DrivingControls)
public:
    static Handle<DrivingControls> Instance;

    // Each may be absent. The steering wheel object carries a SteeringWheel.
    Handle<GameObject> gasButton, brakeButton, leftButton, rightButton, steeringWheel;
    Handle<GameObject> handbrakeButton, NOSButton, gearButton, cameraBtn;
    Vec2 orgBrakeButtonPos;              // the brake button's home place, read when created
    bool isHandBreakByGameOver = false;  // holds the handbrake fully on
    float tiltSensitivity = 2.5f;        // steering per unit of sideways acceleration
    std::vector<Handle<CarController>> carControllers;
    // "D" or "R" for the first car's gear; made on the gear button when unset.
    Handle<Text> gearIndicator;
    // Filled by the share of nitro left; made along the nitro button's bottom edge when unset.
    Handle<Image> nitroGauge;
    std::string gearSprite = "gearshift";  // the gear button's picture; empty keeps the scene's
    bool outlineLabels = true;             // a dark rim on every label and icon of the controls

    // Runs first in every frame; answering false skips the controls for the frame (room for the
    // game's own rules).
    static std::function<bool(DrivingControls&)> frameRule;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Collects every CarController in the scene.
    void RefreshVehicleList();
    // The gear button: every car in the list switches between forward and reverse.
    void ShiftGear();

    // This frame's inputs as read from the controls.
    float gas() const { return gas_; }
    float brake() const { return brake_; }
    float steer() const { return steer_; }
    float handbrake() const { return handbrake_; }
    bool nitro() const { return nitro_; }

    // Arranges the buttons for the kit's steering switches.
    void ArrangeForSteering();
    void ReadInputs();
    void FeedCars();
    // The gear letter and the nitro gauge for the first car of the list.
    void ShowCarState();
    // The first car of the list still there, or none.
    CarController* firstCar() const;

private:
    static bool held(const Handle<GameObject>& button);
    static void setActive(const Handle<GameObject>& button, bool on);
    // Where a button sits in its parent: its anchors, pivot and offset.
    struct Place {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    static bool placeOf(const Handle<GameObject>& button, Place& out);
    void moveBrakeTo(const Place& place);
    // The gear letter, the nitro gauge and the rims, where the scene has none.
    void decorate();
    GameObject* makeChild(GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta,
                          Vec2 position);
    // The brake's home: the anchors it was created with, at orgBrakeButtonPos.
    Place home() const {
        Place p = brakeHome_;
        p.anchoredPosition = orgBrakeButtonPos;
        return p;
    }
    Place brakeHome_{{1, 1}, {1, 1}, {0.5f, 0.5f}, {}};
    float gas_ = 0, brake_ = 0, steer_ = 0, handbrake_ = 0;
    bool nitro_ = false;
};

}  // namespace hv
