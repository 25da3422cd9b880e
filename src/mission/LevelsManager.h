#pragma once
// The catalogue of a gameplay scene's missions: switches on the chosen level (or the free-drive
// content) at scene start, fixes a race's laps from the player's rank, and keeps the race's
// bookkeeping.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "mission/Level.h"

class LevelsManager : public hv::Behaviour {
    HV_TYPE(LevelsManager)
public:
    static hv::Handle<LevelsManager> instance;

    std::vector<hv::Handle<Level>> Levels;
    int currentLevelsNumbersOfLaps = 2;
    int totalVehicleReachedBeforePlayer = 0;
    int PlayerPosition = 0;
    int PlayerLaps = 0;
    float startTime = 0;
    float endTime = 0;
    int currentLevel = 0;
    std::vector<int> ranksList;
    hv::Material greenCheckPointMaterial;
    hv::Handle<hv::GameObject> Bot;
    std::vector<hv::Handle<hv::GameObject>> Env;
    std::vector<hv::Material> skyMats;
    std::vector<hv::Handle<hv::GameObject>> freeModeSpawnPoints;
    hv::Handle<hv::GameObject> freeMode;

    void Awake() override;

    // The race's start time: now, or at the start countdown's GO while it runs.
    void SetStartTime();
    void SetEndTime();

    // The entry of ranksList that sets the laps for a player of this rank.
    static int lapsEntryForRank(int rank);
    // Level number `number` (counted from 1), or null when the catalogue has none there.
    Level* levelNumber(int number) const;
    // The level of CurrentLevelNumber in the scene's catalogue (in free drive, the Level of the
    // freeMode object when it has one), or null.
    static Level* current();
    // Runs a start time that SetStartTime left for the countdown's GO; answers whether there was one.
    bool runStartLeftForGo();

private:
    bool startLeftForGo_ = false;
};
