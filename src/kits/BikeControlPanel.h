#pragma once
// The bike's on-screen panel: gas, brake, left and right held by touch or mouse, plus the
// keyboard and a game controller, feeding every bike of the scene while the panel is shown.
// Its labels and icons get a dark rim, so they read over the 3D view.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/BikeController.h"

namespace hv {

class BikeControlPanel : public Behaviour {
    HV_TYPE(BikeControlPanel)
public:
    Handle<GameObject> gasButton, brakeButton, leftButton, rightButton;  // each may be absent
    std::vector<Handle<BikeController>> bikes;

    void Awake() override;  // a dark rim on every label and icon of the panel
    void Start() override;
    void Update() override;
    void OnDisable() override;
    // Collects every BikeController in the scene.
    void RefreshBikeList();
};

}  // namespace hv
