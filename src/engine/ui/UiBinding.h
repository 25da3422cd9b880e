#pragma once
// One entry of a button's or toggle's list: a target component, an operation of it by name and
// an optional constant argument. In a scene:
//   {"target": {"ref": "Managers", "component": "MainMenuManager"}, "method": "SelectMode", "arg": 2}

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace hv {

struct UiBinding {
    Handle<Component> target;
    std::string method;
    std::optional<Arg> arg;
};

// Runs every binding in order; a toggle passes its new value to bindings without a constant.
void invokeBindings(const std::vector<UiBinding>& bindings, const Arg* dynamicArg = nullptr);
// True when the binding calls `method` on a component of type `typeName` (with that argument).
bool bindingMatches(const UiBinding& b, const std::string& typeName, const std::string& method,
                    const std::optional<std::string>& argText);

template <>
struct FieldCodec<UiBinding> {
    static void read(const nlohmann::json& j, UiBinding& v, LoadContext& ctx, const std::string& where);
    static nlohmann::json write(const UiBinding& v);
    static void remap(UiBinding& v, const RemapTable& t);
};

}  // namespace hv
