#pragma once
// The menu scene's full-screen menus and popups. Each value is also the index of its object in
// MainMenuManager::menusList or MainMenuManager::subMenusList.

#include <cstddef>

enum class MenuNames {
    MAIN_MENU = 0,
    VEHICLE_MENU = 1,
    MODE_SELCT_MENU = 2,
    ENVIORNMENT_SELECTION = 3,
};

enum class SubMenuNames {
    SETTING_MENU = 0,
    CAR_UNLOCK_POPUP = 1,
    CAR_UPGRADE_POPUP = 2,
    OUT_OF_CASH = 3,
    ENV_UNLOCK_POPUP = 4,
    LOADING = 5,
    CONGRATS_POPUP = 6,
    FREE_GOLD_POPUP = 7,
    LEVEL_UP = 8,
    LEVEL_UNLOCK_POPUP = 9,
    NO_VIDEO_POPUP = 10,
    VIEWING_AD = 11,
    PRIVACY_POLICY = 12,
};

inline constexpr size_t kMenuCount = 4;
inline constexpr size_t kSubMenuCount = 13;
