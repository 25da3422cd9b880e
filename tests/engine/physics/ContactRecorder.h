#pragma once
// A behaviour for the physics component tests: notes every trigger and collision message it
// gets in one shared journal ("Receiver.Moment Other"), with the last collision and the delta
// time seen inside the message.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collision.h"

namespace hv::test {

class ContactRecorder : public Behaviour {
    HV_TYPE(ContactRecorder)
public:
    static std::vector<std::string>& journal();

    Collision lastCollision;
    float lastDeltaTime = 0;
    // Runs after each message is noted, with its moment ("TriggerEnter", ...).
    std::function<void(const std::string&)> hook;

    void OnTriggerEnter(Collider& other) override { note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { note("TriggerExit", other); }
    void OnCollisionEnter(Collision& c) override { noteCollision("CollisionEnter", c); }
    void OnCollisionStay(Collision& c) override { noteCollision("CollisionStay", c); }
    void OnCollisionExit(Collision& c) override { noteCollision("CollisionExit", c); }

private:
    void note(const char* moment, Collider& other);
    void noteCollision(const char* moment, Collision& c);
};

}  // namespace hv::test
