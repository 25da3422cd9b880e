#pragma once
// Values that scenario conditions read: profile members and global game state fields by name,
// e.g. "PlayerGold", "CarsList[1].isLocked", "isPlayerWin".

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The profile in memory as JSON, or null when no profile owner exists.
std::optional<nlohmann::ordered_json> profileValues();
// The profile as stored in GameState.Gd of `dataFolder`, or null with the reason.
std::optional<nlohmann::ordered_json> savedProfileValues(const std::string& dataFolder, std::string& why);
nlohmann::ordered_json stateValues();
// Looks up "name", "name[2]", "a.b[1].c" in v; false with the reason when it is not there.
bool lookupValue(const nlohmann::ordered_json& v, const std::string& path, nlohmann::ordered_json& out, std::string& why);
