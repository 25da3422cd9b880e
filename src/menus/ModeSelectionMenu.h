#pragma once
// The mode menu: free drive (locked until more than five levels are unlocked) or level play.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class ModeSelectionMenu : public hv::Behaviour {
    HV_TYPE(ModeSelectionMenu)
public:
    hv::Handle<hv::GameObject> endlessModeInfo;  // explanation over the locked free-drive mode
    hv::Handle<hv::GameObject> lockOverlay;      // lock over the free-drive button

    void Awake() override;
    void OnEnable() override;

    void showEndlessLockInfo();
    void hideEndlessLockInfo();
    // 1 = free drive, 2 and 3 = level play.
    void SelectMode(int id);
    void LoadLevel(int id);

private:
    void removeLockWhenEarned();
};
