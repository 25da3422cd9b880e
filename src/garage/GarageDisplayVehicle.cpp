#include "garage/GarageDisplayVehicle.h"

#include "platform/GameObject.h"
#include "platform/kits/CarController.h"
#include "platform/physics/Rigidbody.h"

HV_REGISTER(GarageDisplayVehicle, hv::Behaviour) {}

void GarageDisplayVehicle::OnEnable() {
    for (hv::Rigidbody* body : gameObject().GetComponentsInChildren<hv::Rigidbody>(true)) {
        body->setIsKinematic(true);
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    for (hv::CarController* car : gameObject().GetComponentsInChildren<hv::CarController>(true)) car->SetCanControl(false);
}
