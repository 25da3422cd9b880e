#pragma once
// PATH forms of scenario scripts: "Canvas/MainMenu/PlayButton", "tag:PlayerMain",
// "bound:Type.Operation" or "bound:Type.Operation(arg)", "ref:Type.field" or "ref:Type.list[2]".

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

// The object PATH names in the loaded scenes, or null with the reason in why.
hv::GameObject* resolveScenarioPath(const hv::World& world, const std::string& path, std::string& why);
