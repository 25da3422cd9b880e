#pragma once
// The bike camera: follows its target bike from behind, or sits at one of the bike's camera
// views. BindRider re-reads the bike's controller, rigid body, camera views and rider from the
// target (after the target changed). Off the bike (the chase view and views such as the side
// one) the camera never goes into a wall: rays from the bike towards the eye pull it in front of
// whatever is in between, rising over a wall that hugs the bike. A low barrier counts as high as
// it is drawn, so a view beside the bike stays beside it above the barrier. In the first-person
// view (the bike's first view) the rider is hidden, so the view looks over the handlebars, not
// out of the helmet.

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
    float collisionRadius = 0.3f;  // metres the eye keeps from a wall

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
    // Where an eye wanted at `eye` may sit when looking at `from`: short of the first wall in
    // between by collisionRadius (the bike's own colliders do not count).
    Vec3 clearEye(Vec3 from, Vec3 eye) const;
    // clearEye, rising over the wall when it leaves too little room beside the bike.
    Vec3 roomyEye(Vec3 pivot, Vec3 wanted, bool& lifted) const;
    bool firstPerson() const { return currentView == 0 && !views_.empty(); }

private:
    void showRider(bool on);
    // Nearest wall along a ray from `from` to at most `reach`, skipping the bike's own body.
    float wallAlong(Vec3 from, Vec3 dir, float reach) const;
    Handle<BikeController> controller_;
    Handle<Rigidbody> body_;
    Handle<GameObject> rider_;
    std::vector<Handle<Transform>> views_;
    Vec3 eye_;
    bool placed_ = false;
    bool riderShown_ = true;
};

}  // namespace hv
