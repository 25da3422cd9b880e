#pragma once
// The car camera: follows the player vehicle from behind and above, turning and rising after it
// smoothly. Views (the camera button steps through them): 0 chase, 1 far chase, 2 high, 3 hood:
// from the car's child "HoodView" when it has one (the driver's place), else just above the
// bumper.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace hv {

class ChaseCamera : public Behaviour {
    HV_TYPE(ChaseCamera)
public:
    Handle<GameObject> playerCar;
    float distance = 7;         // metres behind a car of 4.5 m; longer vehicles push it back
    float height = 2.6f;
    float lookAtHeight = 1.2f;
    float rotationDamping = 4;  // how fast it swings round after the car, per second
    float heightDamping = 3;
    int cameraMode = 0;

    static constexpr int kViewCount = 4;
    static constexpr int kHoodView = 3;
    // The child of a car that marks where its hood view looks from.
    static constexpr const char* kHoodPoint = "HoodView";

    void Start() override;
    void LateUpdate() override;

    void SetPlayerCar(GameObject* car);
    // Back to the chase view, right behind the car.
    void ResetCamera();
    void ChangeCamera();

private:
    void fitToCar();
    void snap();
    Handle<Transform> hoodPoint_;  // the car's HoodView, when it has one
    float fit_ = 1;  // scale of distance and height for the car's size
    float yaw_ = 0, height_ = 0;
    bool placed_ = false;
};

}  // namespace hv
