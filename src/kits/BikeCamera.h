#pragma once
// The bike camera: follows its target bike from behind, or sits at one of the bike's camera
// views. BindRider re-reads the bike's controller, rigid body, camera views and rider from the
// target (after the target changed).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "kits/BikeController.h"
#include "engine/physics/Rigidbody.h"

namespace hv {

class BikeCamera : public Behaviour {
    HV_TYPE(BikeCamera)
public:
    Handle<Transform> target;
    float distance = 4.5f;
    float height = 1.8f;
    float lookAtHeight = 1.0f;
    float followDamping = 5;
    int startView = 0;  // -1: the chase view; 0..: one of the bike's camera views
    int currentView = -1;

    void Start() override;
    void LateUpdate() override;

    void BindRider();
    void SwitchToStartView();
    void ChangeView();
    void SetTarget(GameObject* bike);

    BikeController* controller() const { return controller_.get(); }
    Rigidbody* body() const { return body_.get(); }
    GameObject* rider() const { return rider_.get(); }
    const std::vector<Handle<Transform>>& views() const { return views_; }

private:
    Handle<BikeController> controller_;
    Handle<Rigidbody> body_;
    Handle<GameObject> rider_;
    std::vector<Handle<Transform>> views_;
    Vec3 eye_;
    bool placed_ = false;
};

}  // namespace hv
