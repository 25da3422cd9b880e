/*
 * Exposes game data as JSON so that it can be looked up by a textual path. Three functions build
 * the data: the live profile, the profile stored on disk and a set of global state values.
 * lookupValue then walks such a tree to one element. Live and saved profiles go through the same
 * profileToJson, so one path fits both.
 */
#include "app/ScenarioValues.h"

#include <cstdint>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/DataFile.h"
#include "engine/services/QualitySettings.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/ProfileCodec.h"

// Built anew on each call, so a result does not follow later changes. It is nullopt while no
// controller instance exists.
std::optional<nlohmann::ordered_json> profileValues() {
    PlayerDataController* p = PlayerDataController::Instance.get();
    if (!p) return std::nullopt;
    return hv::profileToJson(p->playerData);
}

std::optional<nlohmann::ordered_json> savedProfileValues(const std::string& dataFolder, std::string& why) {
    std::vector<std::uint8_t> bytes;
    // On failure why is left to the reader; a decoding failure sets it below, so the caller can
    // tell the two apart.
    if (!hv::DataFile::read(dataFolder + "/GameState.Gd", bytes, why)) return std::nullopt;
    try {
        return hv::profileToJson(hv::decodeProfile(bytes));
    } catch (const std::exception& e) {
        why = std::string("GameState.Gd cannot be read: ") + e.what();
        return std::nullopt;
    }
}

nlohmann::ordered_json stateValues() {
    nlohmann::ordered_json j;
    j["CurrentLevelNumber"] = MConstants::CurrentLevelNumber;
    j["isPlayerWin"] = MConstants::isPlayerWin;
    j["isGameOver"] = MConstants::isGameOver;
    j["Env_1"] = MConstants::Env_1;
    j["Env_2"] = MConstants::Env_2;
    j["Env_3"] = MConstants::Env_3;
    j["RATE_US"] = MConstants::RATE_US;
    j["isPassengerPicked"] = MConstants::isPassengerPicked;
    j["isPassengerMissed"] = MConstants::isPassengerMissed;
    j["isGameStarted"] = MConstants::isGameStarted;
    j["isTimeOver"] = MConstants::isTimeOver;
    j["failReason"] = MConstants::failReason;
    // The enums are stored as integers, so they are compared by number, not by enumerator name.
    j["CurrentGameMode"] = static_cast<int>(MConstants::CurrentGameMode);
    j["CurrentVehicleType"] = static_cast<int>(MConstants::CurrentVehicleType);
    // The engine's time scale and listener volume, which the pause menu sets.
    j["timeScale"] = hv::Time::timeScale();
    j["listenerVolume"] = hv::AudioListener::volume();
    return j;
}

// Names are separated by dots and indexes stand in brackets. For cars[2].price it steps to cars,
// then element 2, then price. An empty path yields the whole tree. On failure out is untouched and
// why is set.
bool lookupValue(const nlohmann::ordered_json& v, const std::string& path, nlohmann::ordered_json& out, std::string& why) {
    const nlohmann::ordered_json* cur = &v;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find_first_of(".[", i);
        std::string name = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        // The name is empty when a bracket follows another, as in grid[1][0], so the index then
        // applies to the element already reached.
        if (!name.empty()) {
            // The key must be tested first, because operator[] on a const JSON object requires it
            // to exist.
            if (!cur->is_object() || !cur->contains(name)) {
                why = "no field " + name;
                return false;
            }
            cur = &(*cur)[name];
        }
        if (end == std::string::npos) break;
        if (path[end] == '.') {
            i = end + 1;
            continue;
        }
        size_t close = path.find(']', end);
        if (close == std::string::npos) {
            why = "missing ] in " + path;
            return false;
        }
        size_t idx = 0;
        try {
            // stoul throws on text without leading digits and on overflow. It wraps -1 to a huge
            // value, which the size check below refuses.
            idx = std::stoul(path.substr(end + 1, close - end - 1));
        } catch (...) {
            why = "bad index in " + path;
            return false;
        }
        if (!cur->is_array() || idx >= cur->size()) {
            why = "no element " + std::to_string(idx) + " in " + name;
            return false;
        }
        cur = &(*cur)[idx];
        i = close + 1;
        if (i < path.size() && path[i] == '.') ++i;
    }
    out = *cur;
    return true;
}
