/*
 * Turns loosely typed settings into values the ad simulation can use directly. The numeric and
 * text getters hand their key, default and limits to number() or text(), while videoSupported()
 * does its own check for a boolean. A missing key gives the default silently; an unusable value
 * gives it too, but goes through report() first.
 */
#include "engine/services/ads/AdSettings.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/services/JsonText.h"
#include "engine/services/Log.h"
#include "engine/services/Settings.h"

namespace hv {

void AdSettings::report(const std::string& key, const std::string& message) {
    // insert() tells whether the key is new, so a setting read again and again logs one line. A
    // different bad value under the same key later stays silent as well.
    if (reported_.insert(key).second) Log::Error("settings " + key + ": " + message);
}

double AdSettings::number(const std::string& key, double fallback, double min, double max) {
    if (!settings_.has(key)) return fallback;
    const auto& v = settings_.all().at(key);
    // The kind is tested first, so get<double>() is reached for numbers alone. Both limits are
    // allowed: a fill rate of 1 passes, 1.5 falls back to 1.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max) {
        report(key, fmt::format("expected a number from {:g} to {:g}, found {}; using {:g}", min, max, JsonText::preview(v), fallback));
        return fallback;
    }
    return v.get<double>();
}

std::string AdSettings::text(const std::string& key, const std::string& fallback) {
    if (!settings_.has(key)) return fallback;
    const auto& v = settings_.all().at(key);
    if (!v.is_string() || v.get<std::string>().empty()) {
        report(key, "expected a text, found " + JsonText::preview(v) + "; using \"" + fallback + "\"");
        return fallback;
    }
    return v.get<std::string>();
}

double AdSettings::fillRate() { return number("ads.fillRate", 1.0, 0.0, 1.0); }
double AdSettings::loadDelay() { return number("ads.loadDelay", 0.5, 0.0, 3600.0); }
double AdSettings::interstitialCountdown() { return number("ads.interstitialCountdown", 3.0, 0.0, 3600.0); }
double AdSettings::videoLength() { return number("ads.videoLength", 5.0, 0.0, 3600.0); }
std::string AdSettings::rewardType() { return text("adNetwork.rewardType", "coins"); }
double AdSettings::rewardAmount() { return number("adNetwork.rewardAmount", 1.0, 0.0, 1e9); }
std::string AdSettings::defaultPlacement() { return text("videoAds.defaultPlacement", "video"); }

bool AdSettings::videoSupported() {
    const std::string key = "videoAds.supported";
    if (!settings_.has(key)) return true;
    const auto& v = settings_.all().at(key);
    if (!v.is_boolean()) {
        report(key, "expected true or false, found " + JsonText::preview(v) + "; using true");
        return true;
    }
    return v.get<bool>();
}

}  // namespace hv
