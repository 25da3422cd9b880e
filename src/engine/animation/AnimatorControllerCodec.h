#pragma once
// How an Animator's controller is written in a scene file, checked as it is read:
//   "controller": {
//     "parameters": [{"name": "walk", "type": "bool"}, {"name": "stop", "type": "trigger"},
//                    {"name": "pace", "type": "float", "value": 1}],
//     "clips": [{"name": "Walk", "loop": true, "speed": 1, "tracks": [
//                 {"path": "Body/LegL", "rotation": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0, 0]]}],
//                "events": [{"time": 0.5, "method": "Step"}]}],
//     "states": [{"name": "Walk", "clip": "Walk", "transitions": [
//                  {"to": "Idle", "when": [{"bool": "walk", "equals": false}], "fade": 0.2}]}],
//     "anyState": [{"to": "Sit", "when": [{"trigger": "stop"}]}],
//     "entry": "Idle"}
// A track's keys are [time, x, y, z]: "position" and "scale" in metres and factors, "rotation" in
// Euler degrees, or "quaternion" as [time, x, y, z, w]. Conditions: {"bool": P, "equals": B},
// {"trigger": P}, {"float": P, "greater": N} or {"float": P, "less": N}.

#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/core/FieldCodec.h"

namespace hv {

template <>
struct FieldCodec<AnimatorController> {
    static void read(const nlohmann::json& j, AnimatorController& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const AnimatorController& v);
    static void remap(AnimatorController&, const RemapTable&) {}
};

}  // namespace hv
