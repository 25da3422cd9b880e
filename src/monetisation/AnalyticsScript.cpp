/*
 * Makes the latest sender to wake the shared instance, keeps it across scene loads and hands
 * events to the engine's analytics service with the current engine time.
 */
#include "monetisation/AnalyticsScript.h"

#include "engine/core/Engine.h"

HV_REGISTER(AnalyticsScript, hv::Behaviour) {}

hv::Handle<AnalyticsScript> AnalyticsScript::instance;

void AnalyticsScript::Awake() { instance = this; }

void AnalyticsScript::Start() { hv::Engine::current().world().DontDestroyOnLoad(gameObject()); }

void AnalyticsScript::AddAnalyticsEvent(const char* EventName, const AnalyticsDictionary& dictionary) {
    hv::Engine& e = hv::Engine::current();
    e.services().analytics.customEvent(e.time().time, EventName ? EventName : "", dictionary);
}
