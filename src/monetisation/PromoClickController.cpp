/*
 * Offers a randomly drawn promotion that has not been clicked yet and shows its picture on an
 * icon. Enabling the object draws one; a click marks it, saves the list, opens its link and draws
 * again. The choice is kept as an index into the list owned by PromoDataController, so
 * currentPromo checks it on each use.
 */
#include "monetisation/PromoClickController.h"

#include "monetisation/AnalyticsScript.h"
#include "monetisation/PromoDataController.h"
#include "engine/services/Application.h"
#include "engine/core/GameObject.h"
#include "engine/services/Random.h"

HV_REGISTER(PromoClickController, hv::Behaviour) {
    t.field("promoSpriteList", &PromoClickController::promoSpriteList)
        .field("promoImage", &PromoClickController::promoImage)
        .op("refreshPromoData", &PromoClickController::refreshPromoData)
        .op("PromoteGame", &PromoClickController::PromoteGame);
}

namespace {
std::vector<PromoDataSerializeableScript>* promoList() {
    PromoDataController* owner = PromoDataController::Instance.get();
    if (!owner || !owner->playerData.PromoListList) return nullptr;
    return &*owner->playerData.PromoListList;
}
}  // namespace

void PromoClickController::OnEnable() { refreshPromoData(); }

PromoDataSerializeableScript* PromoClickController::currentPromo() const {
    auto* list = promoList();
    if (!list || promo < 0 || promo >= static_cast<int>(list->size())) return nullptr;
    return &(*list)[static_cast<size_t>(promo)];
}

void PromoClickController::refreshPromoData() {
    auto* list = promoList();
    int count = list ? static_cast<int>(list->size()) : 0;
    promo = -1;
    // An empty list has nothing to offer: the icon hides.
    if (count > 0) {
        int attempts = 0;
        while (true) {
            promo = hv::Random::Int(0, count - 1);
            if (!(*list)[static_cast<size_t>(promo)].isPromoClicked) break;
            ++attempts;
            // Bounds the search when all entries are clicked: with 3 entries it stops after 12
            // clicked draws, leaving a clicked one chosen, which hides the icon below.
            if (attempts >= 4 * count) break;
        }
    }
    PromoDataSerializeableScript* offered = currentPromo();
    hv::Image* icon = promoImage.get();
    if (!icon) return;
    if (offered && !offered->isPromoClicked) {
        icon->gameObject().SetActive(true);
        // Ids count from 1 and pictures from 0, so Id 1 shows picture 0. An Id without a picture
        // keeps the icon's previous sprite.
        int picture = offered->Id - 1;
        if (picture >= 0 && picture < static_cast<int>(promoSpriteList.size()))
            icon->sprite = promoSpriteList[static_cast<size_t>(picture)];
    } else {
        icon->gameObject().SetActive(false);
    }
}

void PromoClickController::PromoteGame() {
    PromoDataSerializeableScript* offered = currentPromo();
    if (!offered) return;
    int id = offered->Id;
    std::string link = offered->gameLink.value_or("");  // a null link opens nothing, as an empty one
    // Entries sharing the Id are all marked, so a duplicate is not offered afterwards.
    for (auto& e : *promoList())
        if (e.Id == id) e.isPromoClicked = true;
    PromoDataController::Instance->Save();
    hv::Application::OpenURL(link);
    // Must follow the marking, so that the new draw sees this promotion as clicked.
    refreshPromoData();
    if (AnalyticsScript* a = AnalyticsScript::instance.get()) a->AddAnalyticsEvent("PromoClicked", {});
}
