#pragma once
// What an Animator plays: its named parameters, its clips, and a small state machine of states
// (each playing one clip) joined by transitions with conditions on the parameters.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace hv {

class Animator;

class AnimatorController {
public:
    enum class ParameterKind { Bool, Trigger, Float };

    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Bool;
        float initial = 0;  // a bool or trigger: 1 for true / set
    };

    struct Condition {
        enum class Test { IsTrue, IsFalse, TriggerSet, Greater, Less };
        int parameter = 0;
        Test test = Test::IsTrue;
        float threshold = 0;  // Greater and Less
    };

    struct Transition {
        int to = 0;
        std::vector<Condition> conditions;  // all must hold
        // Holds once the state has played this many clip lengths (1: a clip that does not loop
        // has finished).
        std::optional<float> exitTime;
        float fade = 0;  // seconds of cross-fade
    };

    struct State {
        std::string name;
        int clip = -1;  // none: the state holds the pose
        std::vector<Transition> transitions;  // tried in order
    };

    std::vector<Parameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<State> states;
    std::vector<Transition> anyState;  // tried before the current state's own
    int entry = 0;

    // Index by name, or -1.
    int findParameter(const std::string& name) const;
    int findState(const std::string& name) const;
    int findClip(const std::string& name) const;

    // Set while a scene file is read: the Animator that takes this controller writes itself
    // here, so that the events and child paths can be checked against its object once the
    // whole file has been built.
    std::shared_ptr<const Animator*> checkAgainst;
};

}  // namespace hv
