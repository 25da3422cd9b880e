#pragma once
// The services that need no device, owned by the engine.

#include <map>

#include "engine/services/Analytics.h"
#include "engine/services/AudioMixer.h"
#include "engine/services/DevSwitches.h"
#include "engine/services/Application.h"
#include "engine/services/QualitySettings.h"
#include "engine/services/Random.h"
#include "engine/services/ReplayDesk.h"
#include "engine/services/Settings.h"

namespace hv {

struct Services {
    Services(std::string dataPath, std::unique_ptr<UrlOpener> opener)
        : application(std::move(dataPath), std::move(opener)) {}
    Settings settings;
    Application application;
    RandomSource random;
    AnalyticsService analytics;
    QualitySettings quality;
    ReplayDesk replays;
    DevSwitches switches;
    float listenerVolume = 1.0f;
    AudioMixer mixer;
    // The mixer source of UI click sounds (engine/audio/UiClickSound) and the clip it holds.
    AudioMixer::SourceId uiClickSource = 0;
    std::string uiClickClip;

    // A synthesized clip by name, made once; null for an unknown name.
    AudioClipRef clip(const std::string& name);
    // Clips made ahead (on a worker thread while a start opens its window), for clip() to give
    // instead of making them; a name made already keeps its clip.
    void adoptClips(std::map<std::string, AudioClipRef> made) { clips_.merge(made); }

private:
    std::map<std::string, AudioClipRef> clips_;
};

}  // namespace hv
