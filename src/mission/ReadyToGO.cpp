/*
 * Holds the driving controls back until the mission begins, then releases them. Start picks the
 * path through the static count: a race begins at 0 and steps through Counter once per second,
 * while other missions begin past the last step, so the first Counter call releases at once.
 * StartGame leads through readyToGo to Counter, and release ends both paths.
 */
#include "mission/ReadyToGO.h"

#include "engine/core/Routine.h"
#include "mission/DrivingControlsRules.h"
#include "mission/LevelsManager.h"
#include "state/MConstants.h"

HV_REGISTER(ReadyToGO, hv::Behaviour) {
    t.field("TextArray", &ReadyToGO::TextArray)
        .field("blackImage", &ReadyToGO::blackImage)
        .field("drivingControls", &ReadyToGO::drivingControls)
        .field("MissionInfo", &ReadyToGO::MissionInfo)
        .op("StartGame", &ReadyToGO::StartGame)
        .op("readyToGo", &ReadyToGO::readyToGo)
        .op("Counter", &ReadyToGO::Counter)
        .op("hideGo", &ReadyToGO::hideGo);
}

int ReadyToGO::count = 0;
bool ReadyToGO::holdStartsForGo_ = false;

namespace {

// A count at or past the last step: pressing start hands over control at once.
constexpr int kNoCountdown = 5;

// An empty handle is skipped, so a scene may leave out the panel, image or texts.
void setActive(const hv::Handle<hv::GameObject>& object, bool on) {
    if (hv::GameObject* g = object.get()) g->SetActive(on);
}

bool raceLevel() {
    if (MConstants::CurrentGameMode != MConstants::LEVEL) return false;
    Level* level = LevelsManager::current();
    return level && level->isRace();
}

// Runs on real time and re-enters Counter, which starts the next wait itself; the chain ends when
// count reaches kCountdownSteps.
hv::Routine waitThenCount(ReadyToGO& go) {
    co_await hv::WaitForSecondsRealtime{ReadyToGO::kStepSeconds};
    go.Counter();
}

hv::Routine waitThenHideGo(ReadyToGO& go) {
    co_await hv::WaitForSecondsRealtime{ReadyToGO::kStepSeconds};
    go.hideGo();
}

}  // namespace

void ReadyToGO::ResetStatics() {
    count = 0;
    holdStartsForGo_ = false;
}

void ReadyToGO::Awake() { DrivingControlsRules::install(); }

void ReadyToGO::Start() {
    const bool race = raceLevel();
    count = race ? 0 : kNoCountdown;
    // Kept true until release, so that StartGame leaves isGameStarted alone in a race.
    holdStartsForGo_ = race;
    MConstants::isGameStarted = false;
    setActive(MissionInfo, true);
    if (hv::DrivingControls* dc = drivingControls.get()) {
        DrivingControlsRules::disableControlles(*dc);
        dc->setEnabled(false);
    }
}

void ReadyToGO::StartGame() {
    // A race's clock starts at GO, with its controls and opponents.
    if (!holdStartsForGo_) MConstants::isGameStarted = true;
    setActive(MissionInfo, false);
    readyToGo();
}

void ReadyToGO::readyToGo() {
    setActive(blackImage, true);
    Counter();
}

// A step outside the array hides every text.
void ReadyToGO::showOnlyText(int step) {
    for (size_t i = 0; i < TextArray.size(); ++i) setActive(TextArray[i], static_cast<int>(i) == step);
}

void ReadyToGO::Counter() {
    if (count < kCountdownSteps) {
        // Replays the fade over each intro camera.
        setActive(blackImage, false);
        setActive(blackImage, true);
        showOnlyText(count);
        // Raised before the camera call, because texts count from 0 and intro cameras from 1: the
        // first pass shows text 0 with camera 1. The fourth pass makes count 4 and releases the
        // controls, three seconds after the first.
        count += 1;
        if (Level* level = LevelsManager::current()) level->ActiveCamera(count);
        if (count < kCountdownSteps) {
            StartCoroutine(waitThenCount(*this));
            return;
        }
        // GO: the player drives off under the GO text, which goes a step later.
        release();
        StartCoroutine(waitThenHideGo(*this));
        return;
    }
    for (const auto& text : TextArray) setActive(text, false);
    release();
}

void ReadyToGO::hideGo() {
    for (const auto& text : TextArray) setActive(text, false);
}

// Shared end of both paths. The controls component is enabled before the rules are applied to it,
// the reverse of the order in Start.
void ReadyToGO::release() {
    if (hv::DrivingControls* dc = drivingControls.get()) {
        dc->setEnabled(true);
        DrivingControlsRules::enableControlles(*dc);
    }
    setActive(blackImage, false);
    if (holdStartsForGo_) {
        // Cleared before the held starts run, so countdownRunning() is already false and
        // isGameStarted already true when they execute. Clearing it also keeps a second release
        // from running them again.
        holdStartsForGo_ = false;
        MConstants::isGameStarted = true;
        if (Level* level = LevelsManager::current()) level->runStartLeftForGo();
        if (LevelsManager* m = LevelsManager::instance.get()) m->runStartLeftForGo();
    }
}
