#pragma once
// The results screen of a gameplay scene: shows whether the mission was won and why it was lost,
// pays gold, cash and experience into the profile, unlocks the next level after a win of the
// highest unlocked one, offers to skip a lost level for gold and asks for a rating every third
// level; its buttons retry, play the next level, leave for the menu or watch the replay of the
// level just played.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "kits/DrivingControls.h"

class GameOverMenuManager : public hv::Behaviour {
    HV_TYPE(GameOverMenuManager)
public:
    static constexpr int kSkipPrice = 500;
    static constexpr int kLastLevel = 20;
    // The rate panel comes up when the newly selected level is a multiple of this.
    static constexpr int kRateEvery = 3;
    // Seconds the ad cover stays up before the ad.
    static constexpr float kAdCoverSeconds = 1.0f;
    // Rewards: whole numbers drawn from these ranges, both ends included.
    static constexpr int kCashMin = 500, kCashMax = 999;
    static constexpr int kGoldMin = 100, kGoldMax = 149;
    static constexpr int kXpMin = 200, kXpMax = 299;

    hv::Handle<hv::GameObject> SkipUI;
    hv::Handle<hv::GameObject> skipButton;
    hv::Handle<hv::GameObject> CompleteUI;
    hv::Handle<hv::GameObject> FailUI;
    hv::Handle<hv::GameObject> RateUsUI;
    hv::Handle<hv::GameObject> winImage;
    hv::Handle<hv::GameObject> loseImage;
    hv::Handle<hv::Text> goldReward;
    hv::Handle<hv::Text> reasonToFail;
    hv::Handle<hv::DrivingControls> drivingControls;
    hv::Handle<hv::GameObject> GameOverMenu;
    hv::Handle<hv::GameObject> ViewAdvertisment;
    // The cash and experience paid, beside the gold.
    hv::Handle<hv::Text> cashReward;
    hv::Handle<hv::Text> xpReward;
    // The place a won race was finished in.
    hv::Handle<hv::Text> raceResult;
    // WATCH REPLAY: shown once the run has saved the replay of the level just played.
    hv::Handle<hv::GameObject> watchReplayButton;

    void OnEnable() override;
    void Update() override;

    void ShowAd();
    void Retry();
    void NextLevel();
    void Continue();
    void skipButtonClick();
    void skipLevelYesClick();
    void skipLevelNoClick();
    void closeRateUs();
    void RateUSURL();
    void NeverShoRateUS();
    // Plays the replay of the level just played; the run goes back to the menu after it.
    void WatchReplay();

    // Formats `toConvert` seconds by one of the patterns "0:00.00", "#0:00", "00.0", ...; "error"
    // for any other format.
    static std::string FloatToTime(float toConvert, const std::string& format);
    // The environment a level number is played in: 2 ("Offroad5Day") or 1 ("MegaCity").
    static int environmentOfLevel(int level);

    const std::string& outcome() const { return winOrLose; }
    int paidGold() const { return gold; }
    int paidCash() const { return cash; }
    int paidXp() const { return xp; }

private:
    void showAdCover();
    void drawRewards();
    void showOutcome();
    void progress();

    std::string winOrLose;
    int gold = 0, cash = 0, xp = 0;
};
