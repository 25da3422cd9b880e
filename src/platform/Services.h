#pragma once
// The services that need no device, owned by the engine.

#include <map>

#include "platform/Analytics.h"
#include "platform/AudioMixer.h"
#include "platform/Application.h"
#include "platform/QualitySettings.h"
#include "platform/Random.h"
#include "platform/Settings.h"

namespace hv {

struct Services {
    Services(std::string dataPath, std::unique_ptr<UrlOpener> opener)
        : application(std::move(dataPath), std::move(opener)) {}
    Settings settings;
    Application application;
    RandomSource random;
    AnalyticsService analytics;
    QualitySettings quality;
    float listenerVolume = 1.0f;
    AudioMixer mixer;

    // A synthesized clip by name, made once; null for an unknown name.
    AudioClipRef clip(const std::string& name);

private:
    std::map<std::string, AudioClipRef> clips_;
};

}  // namespace hv
