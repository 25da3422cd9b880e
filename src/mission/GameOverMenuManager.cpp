/*
 * Works out and pays the result of a mission when the results screen is enabled, then takes the
 * player onwards. OnEnable draws the rewards, shows the outcome and pays the profile, in that
 * order, because showOutcome takes the gold away on a loss before progress pays it. Won or lost is
 * read from MConstants::isPlayerWin, which must be set before the screen is enabled. Playing on
 * ends in Retry, which loads the scene for the current level number, while Continue loads the
 * menu.
 */
#include "mission/GameOverMenuManager.h"

#include <cmath>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/services/Application.h"
#include "engine/services/Random.h"
#include "engine/services/Log.h"
#include "engine/services/ReplayDesk.h"
#include "engine/services/Settings.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuProfile.h"
#include "mission/HudMenuManager.h"
#include "mission/PlayerVehicleManager.h"
#include "mission/RankCurve.h"
#include "mission/Timer.h"
#include "monetisation/AdsManager.h"
#include "state/LevelRecords.h"
#include "state/MConstants.h"
#include "state/Money.h"

HV_REGISTER(GameOverMenuManager, hv::Behaviour) {
    t.field("SkipUI", &GameOverMenuManager::SkipUI)
        .field("skipButton", &GameOverMenuManager::skipButton)
        .field("CompleteUI", &GameOverMenuManager::CompleteUI)
        .field("FailUI", &GameOverMenuManager::FailUI)
        .field("RateUsUI", &GameOverMenuManager::RateUsUI)
        .field("winImage", &GameOverMenuManager::winImage)
        .field("loseImage", &GameOverMenuManager::loseImage)
        .field("goldReward", &GameOverMenuManager::goldReward)
        .field("reasonToFail", &GameOverMenuManager::reasonToFail)
        .field("drivingControls", &GameOverMenuManager::drivingControls)
        .field("GameOverMenu", &GameOverMenuManager::GameOverMenu)
        .field("ViewAdvertisment", &GameOverMenuManager::ViewAdvertisment)
        .field("cashReward", &GameOverMenuManager::cashReward)
        .field("xpReward", &GameOverMenuManager::xpReward)
        .field("raceResult", &GameOverMenuManager::raceResult)
        .field("watchReplayButton", &GameOverMenuManager::watchReplayButton)
        .op("ShowAd", &GameOverMenuManager::ShowAd)
        .op("Retry", &GameOverMenuManager::Retry)
        .op("NextLevel", &GameOverMenuManager::NextLevel)
        .op("Continue", &GameOverMenuManager::Continue)
        .op("skipButtonClick", &GameOverMenuManager::skipButtonClick)
        .op("skipLevelYesClick", &GameOverMenuManager::skipLevelYesClick)
        .op("skipLevelNoClick", &GameOverMenuManager::skipLevelNoClick)
        .op("closeRateUs", &GameOverMenuManager::closeRateUs)
        .op("RateUSURL", &GameOverMenuManager::RateUSURL)
        .op("NeverShoRateUS", &GameOverMenuManager::NeverShoRateUS)
        .op("WatchReplay", &GameOverMenuManager::WatchReplay);
}

using menus::setActive;
using menus::setText;

int GameOverMenuManager::environmentOfLevel(int level) {
    // Numbers not listed, also those past the last level, fall to environment 1: level 9 gives 2,
    // level 11 gives 1.
    switch (level) {
        case 2: case 5: case 6: case 9: case 10: case 14: case 15: case 18: case 19: return 2;
        default: return 1;
    }
}

void GameOverMenuManager::OnEnable() {
    showAdCover();
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->LapCompleteRemove();
    if (hv::DrivingControls* dc = drivingControls.get()) dc->isHandBreakByGameOver = true;
    drawRewards();
    showOutcome();
    if (PlayerVehicleManager* vehicles = PlayerVehicleManager::instance.get())
        if (hv::MiniMap* map = vehicles->miniMap.get()) {
            // The map may sit deep inside its own hierarchy, so the walk goes up to the outermost
            // parent to hide all of it. If that root is this screen's too, switching it off would
            // hide the results, hence only the map object goes.
            hv::Transform* top = &map->gameObject().transform();
            while (top->parent()) top = top->parent();
            // A map placed inside the HUD itself goes alone, not with the results under the same root.
            hv::Transform* mine = &transform();
            while (mine->parent()) mine = mine->parent();
            (top == mine ? map->gameObject() : top->gameObject()).SetActive(false);
        }
    progress();
}

void GameOverMenuManager::Update() {
    hv::GameObject* button = watchReplayButton.get();
    // Polled each frame because the replay can become available after the screen opens. Comparing
    // with activeSelf, not with the state in the hierarchy, avoids a SetActive call on each frame
    // while a parent is hidden.
    const bool available = hv::ReplayDesk::Available();
    if (button && button->activeSelf() != available) button->SetActive(available);
}

void GameOverMenuManager::WatchReplay() {
    if (!hv::ReplayDesk::Watch()) hv::Log::Warning("WATCH REPLAY: no replay of this level was saved");
}

void GameOverMenuManager::showAdCover() {
    AdsManager* ads = AdsManager::instance.get();
    // Either the cover or the menu is shown, not both. With an ad ready, the menu waits for
    // ShowAd, which swaps the two after a second.
    const bool adComing = ads && ads->isGamePlayAdReadyToShow();
    setActive(ViewAdvertisment, adComing);
    setActive(GameOverMenu, !adComing);
    if (adComing) Invoke("ShowAd", kAdCoverSeconds);
}

// Drawn for a loss as well: only the gold is taken back later, so a lost mission still pays 500 to
// 999 cash and 200 to 299 experience.
void GameOverMenuManager::drawRewards() {
    cash = hv::Random::Int(kCashMin, kCashMax);
    gold = hv::Random::Int(kGoldMin, kGoldMax);
    xp = hv::Random::Int(kXpMin, kXpMax);
}

void GameOverMenuManager::showOutcome() {
    const bool won = MConstants::isPlayerWin;
    setActive(CompleteUI, won);
    setActive(FailUI, !won);
    if (won) {
        gold = hv::Random::Int(kGoldMin, kGoldMax);
        setActive(loseImage, false);
        setActive(winImage, true);
        winOrLose = "Won";
        setText(raceResult, HudMenuManager::finishedText());
    } else {
        setActive(loseImage, true);
        winOrLose = "Lost";
        HudMenuManager* hud = HudMenuManager::instance.get();
        setText(reasonToFail, hud ? hud->lossText() : "Mission failed!");
        setActive(winImage, false);
        // progress adds this member to the profile, so the zero is what keeps a loss from paying
        // gold; the label below shows the same value.
        gold = 0;
    }
    if (AnalyticsScript* a = AnalyticsScript::instance.get())
        a->AddAnalyticsEvent(won ? "level_complete" : "level_fail",
                             {{"level_index", std::to_string(MConstants::CurrentLevelNumber)}, {"WinOrLoose", winOrLose}});
    // The main menu's records board keeps each level's result and best winning time.
    if (MConstants::CurrentGameMode == MConstants::LEVEL) {
        // Without a timer in the scene, the elapsed time is passed on as 0.0.
        const Timer* timer = Timer::Instance.get();
        LevelRecords::current().recordResult(MConstants::CurrentLevelNumber, won, timer ? timer->elapsed() : 0.0);
    }
    setText(goldReward, std::to_string(gold));
    setText(cashReward, std::to_string(cash));
    setText(xpReward, std::to_string(xp));
}

void GameOverMenuManager::progress() {
    PlayerDataSerializeable* p = menus::profile();
    if (!p) {
        setActive(skipButton, false);  // nothing to pay the skip with
        return;
    }
    const bool won = MConstants::isPlayerWin;
    // Only the highest unlocked level moves the profile on; winning an older one pays but unlocks
    // nothing. Winning level 5 with 5 unlocked makes it 6, and if the selected level also goes
    // from 5 to 6, the rate panel opens, as 6 is a multiple of 3.
    const bool highest = MConstants::CurrentLevelNumber == p->LastUnlockedLevel;
    if (highest && won) {
        p->LastUnlockedLevel += 1;
        p->currentSelectLevel += 1;
        if (!p->isRateUSDone && p->currentSelectLevel % kRateEvery == 0) setActive(RateUsUI, true);
    }
    // Checking the balance ahead of the payment changes nothing: the button needs a loss, and a
    // loss pays no gold.
    setActive(skipButton, Money::canPay(p->PlayerGold, kSkipPrice) && !won && highest);
    // The payments come before the rank check, which needs the experience total with this
    // mission's share in it, and before the one save that stores the unlock and all three rewards.
    Money::add(p->PlayerGold, gold);
    Money::add(p->PlayerCash, cash);
    Money::add(p->xpoints, xp);
    // The rank-up popup opens on the way back to the menu, and stays due until it is collected.
    if (RankCurve::fromSettings(hv::Settings::current()).earnedNextRank(p->Rank, p->xpoints))
        MainMenuManager::isRankUp = true;
    menus::saveProfile();
    if (AdsManager* ads = AdsManager::instance.get()) ads->RemoveBanner();
}

void GameOverMenuManager::ShowAd() {
    // The menu comes back below even when the ad manager is gone by now, so the cover does not
    // stay up.
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowPlacementAd();
    setActive(ViewAdvertisment, false);
    setActive(GameOverMenu, true);
}

void GameOverMenuManager::Retry() {
    // Clamped first because the environment and the scene both follow from this number. When
    // NextLevel has gone from 20 to 21, level 20 is played again, in environment 1.
    if (MConstants::CurrentLevelNumber > kLastLevel) MConstants::CurrentLevelNumber = kLastLevel;
    if (HudMenuManager* hud = HudMenuManager::instance.get()) setActive(hud->loading, true);
    PlayerDataSerializeable* p = menus::profile();
    const int environment = environmentOfLevel(MConstants::CurrentLevelNumber);
    if (p) {
        p->CurrentEnvironment = environment;
        menus::saveProfile();
    }
    const std::string scene = MConstants::SceneForEnvironment(p ? p->CurrentEnvironment : environment);
    if (!scene.empty()) hv::SceneManager::LoadScene(scene);
    if (AnalyticsScript* a = AnalyticsScript::instance.get())
        a->AddAnalyticsEvent("level_start", {{"level_index", std::to_string(MConstants::CurrentLevelNumber)}});
}

void GameOverMenuManager::NextLevel() {
    PlayerDataSerializeable* p = menus::profile();
    // After a win of the highest level progress has already raised the limit, so 5 is below 6 and
    // level 6 is played. After a loss 5 is not below 5, and Retry repeats the same level.
    if (p && MConstants::CurrentLevelNumber < p->LastUnlockedLevel) MConstants::CurrentLevelNumber += 1;
    Retry();
}

void GameOverMenuManager::Continue() {
    if (HudMenuManager* hud = HudMenuManager::instance.get()) setActive(hud->loading, true);
    MainMenuManager::isGoToGrage = true;
    hv::SceneManager::LoadScene("UIScene");
    menus::sendEvent("GameOverExit");
}

void GameOverMenuManager::skipButtonClick() { setActive(SkipUI, true); }

void GameOverMenuManager::skipLevelYesClick() {
    setActive(SkipUI, false);
    PlayerDataSerializeable* p = menus::profile();
    // The skip button shows only with the price in hand; a second click finds it spent.
    if (!p || !Money::pay(p->PlayerGold, kSkipPrice)) return;
    // Stores the payment at once; the levels raised below are stored by the save inside Retry.
    menus::saveProfile();
    p->LastUnlockedLevel += 1;
    p->currentSelectLevel += 1;
    // Retry plays CurrentLevelNumber, so the new selection has to be copied there first.
    MConstants::CurrentLevelNumber = p->currentSelectLevel;
    setActive(skipButton, false);
    Retry();
}

void GameOverMenuManager::skipLevelNoClick() { setActive(SkipUI, false); }

// Leaves isRateUSDone alone, so the panel can come up again at a later multiple of three; the
// other two answers set the flag, which stops it.
void GameOverMenuManager::closeRateUs() { setActive(RateUsUI, false); }

void GameOverMenuManager::RateUSURL() {
    setActive(RateUsUI, false);
    if (PlayerDataSerializeable* p = menus::profile()) p->isRateUSDone = true;
    hv::Application::OpenURL(MConstants::RATE_US);
}

void GameOverMenuManager::NeverShoRateUS() {
    setActive(RateUsUI, false);
    if (PlayerDataSerializeable* p = menus::profile()) p->isRateUSDone = true;
}

std::string GameOverMenuManager::FloatToTime(float toConvert, const std::string& format) {
    // Each pattern: the width of the minutes (0: none), the seconds and the fraction (0: none),
    // the fraction's parts, and the separator before the fraction.
    struct Pattern {
        int minutes, seconds, fraction, parts;
        char separator;
    };
    static const std::map<std::string, Pattern> patterns = {
        {"0:00.00", {1, 2, 2, 100, '.'}}, {"0:00.0", {1, 2, 1, 10, '.'}},   {"0:00.000", {1, 2, 3, 1000, '.'}},
        {"#0:00", {1, 2, 0, 0, '.'}},     {"#0:00.0", {1, 2, 1, 10, '.'}},  {"#0:00.00", {1, 2, 2, 100, '.'}},
        {"#0:00.000", {1, 2, 3, 1000, '.'}}, {"#00:00", {2, 2, 0, 0, '.'}}, {"00.0", {0, 2, 1, 10, ':'}},
        {"00.00", {0, 2, 2, 100, ':'}},   {"00.000", {0, 2, 3, 1000, ':'}}, {"#0.0", {0, 1, 1, 10, ':'}},
        {"#00.000", {0, 2, 3, 1000, ':'}},
    };
    // The format is a key matched as a whole, so the # sign has no meaning of its own.
    auto it = patterns.find(format);
    if (it == patterns.end()) return "error";
    const Pattern& f = it->second;
    // Widened so that multiplying by up to 1000 below adds no rounding.
    const double t = toConvert;
    const long long minutes = static_cast<long long>(std::floor(t / 60.0));
    const long long seconds = static_cast<long long>(std::fmod(std::floor(t), 60.0));
    std::string out;
    // The width is a minimum, so 600 seconds as 0:00.00 read 10:00.00. A pattern without minutes
    // drops them: 75.5 as 00.0 reads 15:5.
    if (f.minutes > 0) out = fmt::format("{:0{}}:", minutes, f.minutes);
    out += fmt::format("{:0{}}", seconds, f.seconds);
    if (f.parts > 0) {
        // The fraction is cut off, not rounded: 75.25 as 0:00.00 gives 1:15.25, and 59.99 as
        // 0:00.0 gives 0:59.9. Rounding could reach a full second with no carry into the seconds
        // already written.
        const long long fraction = static_cast<long long>(std::floor(std::fmod(t * f.parts, static_cast<double>(f.parts))));
        out += fmt::format("{}{:0{}}", f.separator, fraction, f.fraction);
    }
    return out;
}
