#pragma once
// The level list: one button a level; starts an unlocked level in its environment, offers the
// next locked level for a rewarded video, and may show the menu interstitial on opening.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class LevelUIController;
class MainMenuManager;
struct PlayerDataSerializeable;

class LevelSelectionMenuManager : public hv::Behaviour {
    HV_TYPE(LevelSelectionMenuManager)
public:
    hv::Handle<MainMenuManager> menuManger;
    static hv::Handle<LevelSelectionMenuManager> Instance;
    std::vector<hv::Handle<LevelUIController>> levelsList;

    void Awake() override;
    void OnEnable() override;

    void showAd();
    // Bound to each level button with the button's own object (which carries its LevelUIController).
    void onLevelClick(hv::GameObject* button);
    void SelectEnviornMent(int lvlEnv);
    void LoadLevel();
    void UnlockLevelButtonClik();
    void UnlockLevel();

private:
    PlayerDataSerializeable* playerData = nullptr;
};
