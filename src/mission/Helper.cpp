/*
 * Turns this object towards the checkpoint controller's current target on each update and switches
 * its arrow mesh by the distance left.
 */
#include "mission/Helper.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "mission/CheckPointController.h"
#include "state/MConstants.h"

HV_REGISTER(Helper, hv::Behaviour) { t.field("DistanceToHide", &Helper::DistanceToHide); }

void Helper::Update() {
    CheckPointController* checkpoints = CheckPointController::instance.get();
    if (!checkpoints) return;
    if (MConstants::isGameOver) gameObject().SetActive(false);
    Target = checkpoints->targetCheckPoint;
    hv::Transform& self = transform();
    // Levels the arrow but keeps its heading, so it stays flat while there is no target or the
    // target is near.
    self.setEulerAngles({0, self.eulerAngles().y, 0});
    hv::GameObject* target = Target.get();
    if (!target) return;
    const hv::Vec3 at = target->transform().position();
    const bool near = (at - self.position()).length() <= DistanceToHide;
    // Only the renderer is switched: the object stays active, so Update goes on measuring and can
    // show the arrow again.
    if (auto* arrow = GetComponentInChildren<hv::MeshRenderer>()) arrow->setEnabled(!near);
    if (!near) self.LookAt(at);
}
