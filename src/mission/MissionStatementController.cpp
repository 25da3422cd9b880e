/*
 * Chooses a text by game mode at start and writes it to each label that is set.
 */
#include "mission/MissionStatementController.h"

#include "mission/LevelsManager.h"
#include "state/MConstants.h"

HV_REGISTER(MissionStatementController, hv::Behaviour) {
    t.field("missionText", &MissionStatementController::missionText)
        .op("SetMissionText", &MissionStatementController::SetMissionText);
}

void MissionStatementController::Start() {
    // Modes other than LEVEL get the free-drive sentence.
    if (MConstants::CurrentGameMode == MConstants::LEVEL) SetMissionText();
    else setAll(kFreeDriveText);
}

void MissionStatementController::SetMissionText() {
    // Without a current level the labels keep the text they had.
    if (Level* level = LevelsManager::current()) setAll(level->MissionInfo);
}

void MissionStatementController::setAll(const std::string& text) {
    for (const auto& label : missionText)
        if (hv::Text* t = label.get()) t->text = text;
}
