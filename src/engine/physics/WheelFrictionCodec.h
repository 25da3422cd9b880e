/*
 * Reads and writes a friction curve as a JSON object. Both directions use the same five names, and
 * member() maps a name to the float it sets, or to null for an unknown one.
 */
#pragma once
// Scene files give a wheel's friction curve as an object with any of its five numbers:
// {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8, "asymptoteValue": 0.5, "stiffness": 1}.

#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/physics/bullet/BulletWheel.h"

namespace hv {

template <>
struct FieldCodec<WheelFrictionCurve> {
    static float* member(WheelFrictionCurve& v, const std::string& key) {
        if (key == "extremumSlip") return &v.extremumSlip;
        if (key == "extremumValue") return &v.extremumValue;
        if (key == "asymptoteSlip") return &v.asymptoteSlip;
        if (key == "asymptoteValue") return &v.asymptoteValue;
        if (key == "stiffness") return &v.stiffness;
        return nullptr;
    }
    // Keys that are absent leave their numbers alone, so {"stiffness": 2} changes the stiffness
    // only. Entries are stored one by one: those read before a bad one have already been written
    // to v.
    static void read(const nlohmann::json& j, WheelFrictionCurve& v, LoadContext&, const std::string& where) {
        if (!j.is_object()) fieldTypeError(where, "{\"stiffness\": ..., \"extremumSlip\": ..., ...}", j);
        for (const auto& [key, value] : j.items()) {
            float* f = member(v, key);
            if (!f) throw EngineError(where + ": a friction curve has no \"" + key + "\"");
            if (!value.is_number()) fieldTypeError(where + "." + key, "a number", value);
            *f = value.get<float>();
        }
    }
    static nlohmann::json write(const WheelFrictionCurve& v) {
        return {{"extremumSlip", v.extremumSlip}, {"extremumValue", v.extremumValue},
                {"asymptoteSlip", v.asymptoteSlip}, {"asymptoteValue", v.asymptoteValue},
                {"stiffness", v.stiffness}};
    }
    // The curve holds plain numbers and no references, so there is nothing to remap.
    static void remap(WheelFrictionCurve&, const RemapTable&) {}
};

}  // namespace hv
