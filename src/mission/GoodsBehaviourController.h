#pragma once
// The cargo shown on a player vehicle: one model per goods type, the current level's shown from
// the start, or in a pickup level only once the cargo has been taken on.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class GoodsBehaviourController : public hv::Behaviour {
    HV_TYPE(GoodsBehaviourController)
public:
    // Indexed by MConstants::GOODS_TYPES.
    std::vector<hv::Handle<hv::GameObject>> GoodsItemList;

    void Start() override;
    void ShowGoods();

private:
    void showCurrentGoods();
};
