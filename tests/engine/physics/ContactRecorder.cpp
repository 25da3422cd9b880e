/*
 * Turns contact messages into lines of one journal shared by every recorder, so their order across
 * objects can be read back; entries stay until a caller clears them.
 */
#include "ContactRecorder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace hv::test {

HV_REGISTER(ContactRecorder, Behaviour) {}

std::vector<std::string>& ContactRecorder::journal() {
    static std::vector<std::string> entries;
    return entries;
}

void ContactRecorder::note(const char* moment, Collider& other) {
    lastDeltaTime = Time::deltaTime();
    journal().push_back(gameObject().name() + "." + moment + " " + other.gameObject().name());
    if (hook) hook(moment);
}

void ContactRecorder::noteCollision(const char* moment, Collision& c) {
    // Stored before the hook runs, so it can read this collision.
    lastCollision = c;
    note(moment, *c.collider);
}

}  // namespace hv::test
