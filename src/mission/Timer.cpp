/*
 * Keeps the mission clock: time is what has elapsed, and tempTime is what the label shows. Each
 * physics step of a started game advances the clock, and in a timed level running out ends the
 * mission as a win for survival and a loss otherwise.
 */
#include "mission/Timer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "mission/HudMenuManager.h"
#include "mission/LevelsManager.h"
#include "state/MConstants.h"

HV_REGISTER(Timer, hv::Behaviour) {
    t.field("timerLabel", &Timer::timerLabel).op("resetTime", &Timer::resetTime);
}

hv::Handle<Timer> Timer::Instance;

namespace {

void gameOver() {
    if (HudMenuManager* hud = HudMenuManager::instance.get()) hud->GameOver();
}

}  // namespace

void Timer::Awake() { Instance = this; }

void Timer::Start() {
    MConstants::isTimeOver = false;
    time = hv::Time::deltaTime();
    Level* level = LevelsManager::current();
    tempTime = (level ? level->time : 0.0f) - time;
    show();
}

void Timer::FixedUpdate() {
    if (!LevelsManager::instance.get()) return;
    // Time stands still until isGameStarted is set, and again once the game is over.
    if (MConstants::isGameOver || !MConstants::isGameStarted) return;
    time += hv::Time::fixedDeltaTime();
    Level* level = LevelsManager::current();
    if (level && level->isTimedMission && MConstants::CurrentGameMode == MConstants::LEVEL) {
        tempTime = level->time - time;
        if (tempTime <= 0 && level->isSurvivalMission) {
            tempTime = 0;
            // The result is set before gameOver() so the HUD call finds it in place.
            MConstants::isPlayerWin = true;
            gameOver();
        } else if (tempTime <= 0) {
            tempTime = 0;
            MConstants::isPlayerWin = false;
            MConstants::isTimeOver = true;
            gameOver();
        }
    } else {
        // With no time limit in play, the label counts up.
        tempTime = time;
    }
    show();
}

void Timer::resetTime() {
    MConstants::isTimeOver = false;
    time = 0;
}

int Timer::getStars() const {
    Level* level = LevelsManager::current();
    return starsFor(level ? level->time : 0.0f, time);
}

// Stars follow the share of time left. With a limit of 120, finishing at 80 leaves 33% for three
// stars, at 100 leaves 17% for two, and at 110 leaves 8% for one.
int Timer::starsFor(float limit, float elapsed) {
    if (limit <= 0) return 1;  // no limit to measure against
    const float share = (limit - elapsed) / limit * 100.0f;
    if (share >= 30) return 3;
    if (share >= 15) return 2;
    return 1;
}

// Fractions are cut off, not rounded: 125.7 becomes "02 : 05".
std::string Timer::format(float seconds) {
    const int minutes = static_cast<int>(seconds / 60.0f);
    const int rest = static_cast<int>(std::fmod(seconds, 60.0f));
    return fmt::format("{:02} : {:02}", minutes, rest);
}

void Timer::show() {
    if (hv::Text* label = timerLabel.get()) label->text = format(tempTime);
}
