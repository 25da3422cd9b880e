#pragma once
// The simulated ad services' settings, read from the running engine's settings each time. A value
// of the wrong kind or out of range is reported once in the log, naming the key, and its default
// is used instead.

#include <set>
#include <string>

namespace hv {

class Settings;

class AdSettings {
public:
    explicit AdSettings(const Settings& settings) : settings_(settings) {}

    double fillRate();               // "ads.fillRate": share of loads that get an ad, 0 to 1
    double loadDelay();              // "ads.loadDelay": seconds from a request to its answer
    double interstitialCountdown();  // "ads.interstitialCountdown": seconds before close shows
    double videoLength();            // "ads.videoLength": seconds a video plays
    std::string rewardType();        // "adNetwork.rewardType"
    double rewardAmount();           // "adNetwork.rewardAmount"
    std::string defaultPlacement();  // "videoAds.defaultPlacement"
    bool videoSupported();           // "videoAds.supported"

private:
    double number(const std::string& key, double fallback, double min, double max);
    std::string text(const std::string& key, const std::string& fallback);
    void report(const std::string& key, const std::string& message);

    const Settings& settings_;
    std::set<std::string> reported_;
};

}  // namespace hv
