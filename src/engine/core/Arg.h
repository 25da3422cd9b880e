#pragma once
// The argument of an operation called by name (buttons, toggles, schedules, scripts).

#include <string>
#include <variant>

#include "engine/core/Handle.h"

namespace hv {

class GameObject;

enum class ArgType { None, Int, Float, Bool, String, Object };

using Arg = std::variant<std::monostate, int, float, bool, std::string, Handle<GameObject>>;

const char* argTypeName(ArgType t);
ArgType argTypeOf(const Arg& a);

}  // namespace hv
