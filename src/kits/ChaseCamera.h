#pragma once
// The car camera: follows the player vehicle from behind and above, turning and rising after it
// smoothly (so it trails a little in turns). Views (the camera button steps through them): 0
// chase, 1 far chase, 2 high, 3 hood: from the car's child "HoodView" when it has one (the
// driver's place), else just above the front of the body, looking at the road.
// Its field of view widens with speed and kicks out while the nitro burns; a hard knock shakes it.
// It is framed for a screen of `frameAspect`: on a narrower one (a phone held upright) the view
// widens, up to `narrowFovLimit` degrees high, and the rest of the way the camera draws back, so
// the car takes the same share of the screen's width as on a wide screen (NarrowScreenFit).

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kits/NarrowScreenFit.h"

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
    float speedFov = 14;        // degrees added to the scene's field of view at the car's top speed
    float nitroFov = 8;         // degrees more while the nitro burns
    float fovDamping = 3;       // how fast the field of view follows, per second
    float shakeStrength = 0.35f;  // metres of shake after the hardest knock
    float impactSpeed = 4;      // m/s lost or gained in one frame that counts as a knock
    float frameAspect = 16.0f / 9.0f;  // width / height of the screen the views are framed for
    float narrowFovLimit = 100;  // degrees: the most a narrow screen widens the view to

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

    float baseFieldOfView() const { return baseFov_; }
    float shake() const { return shake_; }  // 0 calm .. 1 just knocked

private:
    void fitToCar();
    void snap();
    Handle<Transform> hoodPoint_;  // the car's HoodView, when it has one
    void followFov(float dt, const NarrowScreenFit& narrow);
    // The knock this frame from the car's change of velocity; returns the eye's shake offset.
    Vec3 shakeOffset(float dt);
    float fit_ = 1;  // scale of distance and height for the car's size
    float yaw_ = 0, height_ = 0;
    bool placed_ = false;
    // The body's front, top and back from its colliders (the hood view sits above the front).
    float front_ = 2.25f, top_ = 1.3f, back_ = -2.25f;
    float baseFov_ = -1, fov_ = 0;
    Vec3 lastVelocity_;
    bool hadVelocity_ = false;
    float shake_ = 0, shakeTime_ = 0;
};

}  // namespace hv
