#pragma once
// One level button: its number, its environment, and the selected / video / lock markers, which
// follow the rewarded video's readiness while the button is shown.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

struct PlayerDataSerializeable;

class LevelUIController : public hv::Behaviour {
    HV_TYPE(LevelUIController)
public:
    int levelID = 1;
    hv::Handle<hv::GameObject> currentImage;
    hv::Handle<hv::GameObject> freeLockedImage;
    hv::Handle<hv::GameObject> lockImage;
    hv::Handle<hv::Button> levelButton;
    hv::Handle<hv::Text> levelNoText;
    int lvlEnv = 1;  // environment (1, 2 or 3) whose scene holds this level

    void OnEnable() override;
    // Refreshes when a rewarded video has become ready or stopped being ready since the last refresh.
    void Update() override;
    void RefreshState();
    // A tap on the locked button: a short notice says which level to win first.
    void explainLock();
    static std::string lockHint(int level);

private:
    PlayerDataSerializeable* playerData = nullptr;
    bool shownVideoReady_ = false;  // the readiness the markers were last drawn for
};
