#pragma once
// The bike camera: follows its target bike from behind, or sits at one of the bike's camera
// views. BindRider re-reads the bike's controller, rigid body, camera views and rider from the
// target (after the target changed). Off the bike (the chase view and views such as the side
// one) the camera never goes into a wall: rays from the bike towards the eye pull it in front of
// whatever is in between, rising over a wall that hugs the bike. A low barrier counts as high as
// it is drawn, so a view beside the bike stays beside it above the barrier. In the first-person
// view (the bike's first view) the rider is hidden, so the view looks over the handlebars, not
// out of the helmet. On a screen narrower than `frameAspect` (a phone held upright) it frames the
// bike as the car's camera frames the car (NarrowScreenFit): the view widens up to
// `narrowFovLimit` degrees high and the views off the bike draw back the rest of the way, so the
// bike takes the same share of the screen's width as on a wide screen.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshData.h"
#include "kits/BikeController.h"
#include "kits/NarrowScreenFit.h"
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
    float frameAspect = 16.0f / 9.0f;  // width / height of the screen the views are framed for
    float narrowFovLimit = 100;         // degrees: the most a narrow screen widens the view to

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
    float baseFieldOfView() const { return baseFov_; }

private:
    void showRider(bool on);
    // The eye wanted `wanted`, drawn back from `pivot` for a narrow screen.
    Vec3 drawnBack(Vec3 pivot, Vec3 wanted, const NarrowScreenFit& narrow) const;
    // Nearest wall along a ray from `from` to at most `reach`, skipping the bike's own body.
    float wallAlong(Vec3 from, Vec3 dir, float reach) const;
    Handle<BikeController> controller_;
    Handle<Rigidbody> body_;
    Handle<GameObject> rider_;
    std::vector<Handle<Transform>> views_;
    Vec3 eye_;
    bool placed_ = false;
    bool riderShown_ = true;
    float baseFov_ = -1;
    Bounds drawn_;  // what the bike draws, in its own space
};

}  // namespace hv
