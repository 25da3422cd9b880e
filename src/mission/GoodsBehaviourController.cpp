/*
 * Activates the one cargo model that matches the current level's goodType. Start does so at once
 * unless the level is a pickup level, where it is left to ShowGoods. Nothing here hides a model,
 * so the models must begin inactive for just one to show.
 */
#include "mission/GoodsBehaviourController.h"

#include <string>

#include "engine/services/Log.h"
#include "mission/LevelsManager.h"

HV_REGISTER(GoodsBehaviourController, hv::Behaviour) {
    t.field("GoodsItemList", &GoodsBehaviourController::GoodsItemList).op("ShowGoods", &GoodsBehaviourController::ShowGoods);
}

void GoodsBehaviourController::Start() {
    Level* level = LevelsManager::current();
    if (level && !level->isPickUpLevel) showCurrentGoods();
}

void GoodsBehaviourController::ShowGoods() { showCurrentGoods(); }

void GoodsBehaviourController::showCurrentGoods() {
    Level* level = LevelsManager::current();
    if (!level) return;
    // With three models, type 2 takes the last one and type 3 ends in the warning.
    const int goodType = static_cast<int>(level->goodType);
    hv::GameObject* model = goodType >= 0 && goodType < static_cast<int>(GoodsItemList.size())
                                ? GoodsItemList[static_cast<size_t>(goodType)].get()
                                : nullptr;
    if (!model) {
        hv::Log::Warning(gameObject().path() + ": GoodsBehaviourController.GoodsItemList has no model for goods type " +
                         std::to_string(goodType));
        return;
    }
    model->SetActive(true);
}
