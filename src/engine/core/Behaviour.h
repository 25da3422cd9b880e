#pragma once
// A component with an enabled flag that the engine calls at fixed moments (see World and Engine
// for the order). Game components derive from Behaviour and override what they need.

#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hv {

class Collider;
class World;
struct Collision;

class Behaviour : public Component {
    HV_TYPE(Behaviour)
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // Lifecycle moments.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A class without its own Update, FixedUpdate or LateUpdate is not called for that moment
    // again after its first time (see World).
    virtual void Update() { emptyMomentRan_ = true; }
    virtual void FixedUpdate() { emptyMomentRan_ = true; }
    virtual void LateUpdate() { emptyMomentRan_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application gained (true) or lost (false) the focus; every enabled and active
    // behaviour hears it at the start of the frame after the change.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    // Contact messages (delivered whether or not the behaviour is enabled).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionStay(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}

    // Runs this behaviour's registered operation `op` after `seconds` of game time. Throws
    // EngineError when `op` is not a registered operation without argument.
    void Invoke(const std::string& op, float seconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& op);
    bool IsInvoking(const std::string& op) const;

    // Starts a routine: it runs at once up to its first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

private:
    friend class World;
    // Set by the empty per-frame moments above: the world then leaves them out for this behaviour.
    static thread_local bool emptyMomentRan_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // last notified enabled-and-active state
    World* world_ = nullptr;  // the world whose behaviour list holds it, at slot_
    std::size_t slot_ = 0;
};

}  // namespace hv
