#pragma once
// The one sender of analytics events: a name and text parameters, in the order they were added.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

// Parameters keep the order in which they were added.
using AnalyticsDictionary = std::vector<std::pair<std::string, std::string>>;

class AnalyticsScript : public hv::Behaviour {
    HV_TYPE(AnalyticsScript)
public:
    static hv::Handle<AnalyticsScript> instance;

    // A null name is sent as the empty text.
    void AddAnalyticsEvent(const char* EventName, const AnalyticsDictionary& dictionary);
    void AddAnalyticsEvent(const std::string& EventName, const AnalyticsDictionary& dictionary) {
        AddAnalyticsEvent(EventName.c_str(), dictionary);
    }

    void Awake() override;
    void Start() override;
};
