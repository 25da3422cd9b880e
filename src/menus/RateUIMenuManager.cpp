/*
 * Walks through a prompt in two steps: enabling shows UI1, enjoyingGame swaps it for UI2, and the
 * other operations close the whole object. RateUSURL and NeverShoRateUS also mark the profile as
 * done, while closeRateUs leaves the mark as it was.
 */
#include "menus/RateUIMenuManager.h"

#include "menus/MenuProfile.h"
#include "engine/services/Application.h"
#include "state/MConstants.h"

HV_REGISTER(RateUIMenuManager, hv::Behaviour) {
    t.field("UI1", &RateUIMenuManager::UI1)
        .field("UI2", &RateUIMenuManager::UI2)
        .op("enjoyingGame", &RateUIMenuManager::enjoyingGame)
        .op("closeRateUs", &RateUIMenuManager::closeRateUs)
        .op("RateUSURL", &RateUIMenuManager::RateUSURL)
        .op("NeverShoRateUS", &RateUIMenuManager::NeverShoRateUS);
}

// Goes back to the first step, since a panel closed at UI2 would otherwise reopen there.
void RateUIMenuManager::OnEnable() {
    menus::setActive(UI1, true);
    menus::setActive(UI2, false);
}

void RateUIMenuManager::enjoyingGame() {
    menus::setActive(UI1, false);
    menus::setActive(UI2, true);
}

void RateUIMenuManager::closeRateUs() { gameObject().SetActive(false); }

// isRateUSDone reaches the file with the profile's next save.
void RateUIMenuManager::RateUSURL() {
    gameObject().SetActive(false);
    hv::Application::OpenURL(MConstants::RATE_US);
    if (PlayerDataSerializeable* p = menus::profile()) p->isRateUSDone = true;
}

// Sets the same flag as RateUSURL, so the profile does not tell a player who declined from one who
// went to rate.
void RateUIMenuManager::NeverShoRateUS() {
    gameObject().SetActive(false);
    if (PlayerDataSerializeable* p = menus::profile()) p->isRateUSDone = true;
}
