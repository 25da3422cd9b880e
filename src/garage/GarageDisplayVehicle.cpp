/*
 * Each enable stills the vehicle's whole hierarchy: bodies turn kinematic and drop leftover speed,
 * car controllers lose control; nothing here gives either back on disable.
 */
#include "garage/GarageDisplayVehicle.h"

#include "engine/core/GameObject.h"
#include "kits/CarController.h"
#include "engine/physics/Rigidbody.h"

HV_REGISTER(GarageDisplayVehicle, hv::Behaviour) {}

void GarageDisplayVehicle::OnEnable() {
    for (hv::Rigidbody* body : gameObject().GetComponentsInChildren<hv::Rigidbody>(true)) {
        body->setIsKinematic(true);
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    for (hv::CarController* car : gameObject().GetComponentsInChildren<hv::CarController>(true)) car->SetCanControl(false);
}
