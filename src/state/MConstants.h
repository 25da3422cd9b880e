#pragma once
// State shared by every scene for one run of the game: which level is played, in which mode,
// with which kind of vehicle, how the running mission ended, and the environments' scenes.
// Plain static fields read and written directly; never stored.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/services/Settings.h"

class MConstants : public hv::Behaviour {
    HV_TYPE(MConstants)
public:
    enum VEHICLE { CAR = 0, BIKE = 1 };
    enum GAME_MODES { FREE = 0, LEVEL = 1 };
    enum GOODS_TYPES { GAS_GOODS = 0, FUEL_GOODS = 1, MILK_GOODS = 2, BEVERAGES_GOODS = 3 };
    // Scoped: its CAR would clash with VEHICLE's.
    enum class VEHICLE_TYPE { CAR = 0, QUAD_BIKE = 1, LIMO = 2 };
    enum LVL_ENV { SUMMER_04 = 0, MEGA_CITY = 1 };

    static int CurrentLevelNumber;
    static bool isPlayerWin;
    static bool isGameOver;
    static std::string Env_1;
    static std::string Env_2;
    static std::string Env_3;
    static std::string RATE_US;
    static bool isPassengerPicked;
    static bool isPassengerMissed;
    static bool isGameStarted;
    static bool isTimeOver;
    // Why the running mission was lost, as the results screen tells it; empty until a loss names one.
    static std::string failReason;
    static GAME_MODES CurrentGameMode;
    static VEHICLE CurrentVehicleType;

    // The scene of environment number 1, 2 or 3; empty for any other number (nothing to load).
    static std::string SceneForEnvironment(int environment);
    // The store details page of the game with this package id.
    static std::string StorePage(const std::string& storeBase, const std::string& packageId);
    // RATE_US from the settings "storeBase" and "packageId".
    static void ApplySettings(const hv::Settings& settings);
    // Puts every field back to its first value, as at the start of a run.
    static void ResetForNewRun();
};
