/*
 * Passes a behaviour's requests on to whatever carries them out: changes of its enabled flag and
 * its destruction go to its world, timed operations and routines to the scheduler of the current
 * engine. The scheduler calls therefore throw when no engine is running.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace hv {

thread_local bool Behaviour::emptyMomentRan_ = false;

HV_REGISTER(Behaviour, Component) {}

Behaviour::~Behaviour() {
    if (world_) world_->forgetBehaviour(*this);
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Outside a world the flag changes and nobody is told. The component must already sit on an
    // object, since gameObject() dereferences its owner.
    if (World* w = gameObject().world()) w->refreshEnabled(*this);
}

void Behaviour::Invoke(const std::string& op, float seconds) { Engine::current().scheduler().invoke(*this, op, seconds); }
void Behaviour::CancelInvoke() { Engine::current().scheduler().cancel(*this, nullptr); }
void Behaviour::CancelInvoke(const std::string& op) { Engine::current().scheduler().cancel(*this, &op); }
bool Behaviour::IsInvoking(const std::string& op) const { return Engine::current().scheduler().isInvoking(*this, op); }

RoutineId Behaviour::StartCoroutine(Routine routine) {
    return Engine::current().scheduler().start(*this, std::move(routine));
}
void Behaviour::StopCoroutine(RoutineId id) { Engine::current().scheduler().stop(id); }
void Behaviour::StopAllCoroutines() { Engine::current().scheduler().stopRoutines(*this); }

}  // namespace hv
