/*
 * Decides the quality level from three sources in falling priority: the setting, the profile's
 * high quality flag, the machine's level. The decision itself takes all its inputs as arguments,
 * and a shorter overload supplies the running engine's. Choosing a level updates the live settings
 * first and the settings file second.
 */
#include "state/QualityChoice.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/services/Application.h"
#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"
#include "engine/services/QualitySettings.h"
#include "engine/services/Settings.h"
#include "state/PlayerDataSerializeable.h"

namespace {

constexpr std::size_t kMostSettingsBytes = 1u << 20;

}  // namespace

bool QualityChoice::chosen(const hv::Settings& s) { return s.has(kSetting) && s.all()[kSetting].is_number(); }

void QualityChoice::check(const hv::Settings& s) {
    if (!s.has(kSetting)) return;
    const nlohmann::json& v = s.all().at(kSetting);
    // The integer test comes first so that get() is never called on a string or other type. A
    // value of 2.0 is refused too, being stored as a float.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 5)
        throw hv::EngineError(std::string("setting ") + kSetting + ": expected a quality level, a whole number from 0 to 5, got " +
                              v.dump());
}

bool QualityChoice::chosen() { return chosen(hv::Settings::current()); }

int QualityChoice::level(const hv::Settings& s, const PlayerDataSerializeable* profile, int machineLevel) {
    // Rounds, then clamps: 3.6 gives 4, and 7 gives 5.
    if (chosen(s)) return std::clamp(static_cast<int>(std::lround(s.getNumber(kSetting))), 0, 5);
    if (profile && profile->isHighQuality) return 5;
    return std::clamp(machineLevel, 0, 5);
}

int QualityChoice::level(const PlayerDataSerializeable* profile) {
    return level(hv::Settings::current(), profile, hv::QualitySettings::MachineLevel());
}

bool QualityChoice::choose(int level, std::string& error) {
    level = std::clamp(level, 0, 5);
    // Set before any file work, so the choice holds for this run even if writing fails.
    hv::Settings::current().setValue(kSetting, level);
    std::string path = hv::Application::persistentDataPath() + "/settings.json";
    // The file may hold other settings of the player's: they stay.
    nlohmann::json file = nlohmann::json::object();
    std::string text;
    if (hv::DataFile::readText(path, kMostSettingsBytes, text, error) == hv::DataFile::ReadStatus::Ok) {
        // With exceptions turned off, malformed text yields a discarded value, which is_object()
        // rejects.
        nlohmann::json read = nlohmann::json::parse(text, nullptr, false);
        if (read.is_object()) file = std::move(read);
    }
    file[kSetting] = level;
    std::string out = file.dump(2) + "\n";
    // Drops any reason left by the read, so that error speaks only of the write.
    error.clear();
    return hv::DataFile::replace(path, std::vector<std::uint8_t>(out.begin(), out.end()), error);
}
