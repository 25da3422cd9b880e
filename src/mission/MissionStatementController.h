#pragma once
// Fills the mission panel's labels with the level's mission text, or the free-drive sentence.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class MissionStatementController : public hv::Behaviour {
    HV_TYPE(MissionStatementController)
public:
    static constexpr const char* kFreeDriveText = "Collect checkpoints and drive different vehicles to explore city.";

    std::vector<hv::Handle<hv::Text>> missionText;

    void Start() override;
    void SetMissionText();

private:
    void setAll(const std::string& text);
};
