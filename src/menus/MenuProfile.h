#pragma once
// The profile records the menus read: the selected vehicle and an environment by number.
// Numbers outside the lists answer null instead of reading past them.

#include <string>

#include "monetisation/AnalyticsScript.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "state/PlayerDataController.h"

namespace menus {

inline PlayerDataSerializeable* profile() {
    PlayerDataController* owner = PlayerDataController::Instance.get();
    return owner ? &owner->playerData : nullptr;
}

inline void saveProfile() {
    if (PlayerDataController* owner = PlayerDataController::Instance.get()) owner->Save();
}

// Vehicle number n (from 1) is CarsList[n - 1].
inline PlayerCar* vehicle(PlayerDataSerializeable& p, int number) {
    if (!p.CarsList || number < 1 || number > static_cast<int>(p.CarsList->size())) return nullptr;
    return &(*p.CarsList)[static_cast<size_t>(number - 1)];
}

inline PlayerCar* selectedVehicle(PlayerDataSerializeable& p) { return vehicle(p, p.CurrentSelectedVehicle); }

// Environment number n (from 1) is envioronmentList[n - 1].
inline PlayerEnvironment* environment(PlayerDataSerializeable& p, int number) {
    if (!p.envioronmentList || number < 1 || number > static_cast<int>(p.envioronmentList->size())) return nullptr;
    return &(*p.envioronmentList)[static_cast<size_t>(number - 1)];
}

inline void sendEvent(const char* name, const AnalyticsDictionary& parameters = {}) {
    if (AnalyticsScript* a = AnalyticsScript::instance.get()) a->AddAnalyticsEvent(name, parameters);
}

inline void setActive(const hv::Handle<hv::GameObject>& object, bool active) {
    if (hv::GameObject* g = object.get()) g->SetActive(active);
}

inline void setText(const hv::Handle<hv::Text>& label, const std::string& text) {
    if (hv::Text* t = label.get()) t->text = text;
}

}  // namespace menus
