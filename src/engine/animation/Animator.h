#pragma once
// Plays the clips of its controller on its object and named children, in the frame's update
// phase with scaled time: the state machine moves between states as game code sets bool, trigger
// and float parameters, cross-fading where a transition asks, and runs the clips' events.
// Switched off, it stops where it is; switched on again, it carries on from there.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace hv {

class Animator : public Behaviour {
    HV_TYPE(Animator)
public:
    float speed = 1;  // multiplies every clip's speed

    AnimatorController controller() const { return controller_; }
    // A new controller starts again from its entry state.
    void setController(AnimatorController c);

    // Unknown names (and names of another kind of parameter) are ignored, with one warning each.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);  // a trigger reads true while it is set
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);
    // Set until a transition that waits for it is taken.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Starts the state from the beginning of its clip, at once (no cross-fade).
    void Play(const std::string& stateName);
    // For button and event bindings, which pass one argument.
    void SetBoolTrue(const std::string& name) { SetBool(name, true); }
    void SetBoolFalse(const std::string& name) { SetBool(name, false); }

    // The current state (the one faded into during a cross-fade), and clip seconds played in it.
    const std::string& currentState();
    double stateTime();
    bool isInTransition();

    void Awake() override;
    void Update() override;

private:
    // Runtime state, made from the controller on first use.
    void begin();
    void ensureBegun() {
        if (!begun_) begin();
    }
    int parameter(const std::string& name, AnimatorController::ParameterKind kind, const char* use);
    bool holds(const AnimatorController::Transition& t) const;
    bool takeTransition();
    void enter(int state, float fade);
    void advance(double dt);
    void applyPose(const AnimationClip& clip, int clipIndex, float at);
    void fireEvents(const AnimationClip& clip, double from, double to);
    void runEvent(AnimationClip::Event e);  // a copy: the event may replace the controller
    void warnOnce(const std::string& key, const std::string& text);

    AnimatorController controller_;
    bool begun_ = false;
    std::vector<float> values_;                       // per parameter
    std::vector<std::vector<Handle<Transform>>> targets_;  // per clip, per track
    int state_ = 0;
    double played_ = 0;      // clip seconds since the state was entered
    bool freshState_ = true;  // events at time 0 are still to run
    std::uint64_t entered_ = 0;  // counts state changes, so events stop when one changes the state
    float fade_ = 0, faded_ = 0;
    std::vector<Vec3> fromVector_;  // pose of the new clip's tracks when the cross-fade began
    std::vector<Quat> fromRotation_;
    std::set<std::string> warned_;
};

}  // namespace hv
