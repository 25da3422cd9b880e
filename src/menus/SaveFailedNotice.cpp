/*
 * Builds a text box from code and keeps it in step with the profile owner's saveProblem. The
 * component sits on a holder that fills the canvas, and the box is a child of that holder. Update
 * checks the problem text every frame and shows the child while the text is not empty.
 */
#include "menus/SaveFailedNotice.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "state/PlayerDataController.h"

HV_REGISTER(SaveFailedNotice, hv::Behaviour) { t.field("message", &SaveFailedNotice::message); }

void SaveFailedNotice::Update() {
    hv::Text* label = message.get();
    if (!label) return;
    PlayerDataController* owner = PlayerDataController::Instance.get();
    // Without a profile owner there is no problem to report, so the notice hides.
    const std::string problem = owner ? owner->saveProblem() : "";
    if (!problem.empty()) label->text = "Progress could not be saved: " + problem;
    // Switches the child and not the holder, which has to stay active for Update to keep running
    // and bring the notice back.
    if (label->gameObject().activeSelf() != !problem.empty()) label->gameObject().SetActive(!problem.empty());
}

SaveFailedNotice* SaveFailedNotice::create(hv::World& world) {
    hv::GameObject* top = nullptr;
    int order = 0;
    for (const auto& root : world.roots()) {
        auto* canvas = root->GetComponent<hv::Canvas>();
        // The first canvas is taken whatever its order, even a negative one; after that an equal
        // order lets the later root win.
        if (canvas && (!top || canvas->sortingOrder >= order)) {
            top = root.get();
            order = canvas->sortingOrder;
        }
    }
    if (!top) return nullptr;

    hv::GameObject* holder = world.CreateObject("SaveFailedNotice", top);
    auto* area = holder->AddComponent<hv::RectTransform>();
    // Anchors in opposite corners with no extra size stretch the holder over the whole canvas, so
    // the box below is placed relative to the full screen.
    area->anchorMin = {0, 0};
    area->anchorMax = {1, 1};
    area->sizeDelta = {0, 0};
    auto* notice = holder->AddComponent<SaveFailedNotice>();

    // Above the share notice, across the middle of the lower screen; clicks pass through it.
    hv::GameObject* box = world.CreateObject("Message", holder);
    // Hidden before the image and text are added, so an empty box does not show before Update has
    // found a problem.
    box->SetActive(false);
    auto* place = box->AddComponent<hv::RectTransform>();
    place->anchorMin = place->anchorMax = {0.5f, 0};
    place->pivot = {0.5f, 0};
    place->sizeDelta = {620, 44};
    place->anchoredPosition = {0, 560};
    auto* back = box->AddComponent<hv::Image>();
    back->color = {0.45f, 0.07f, 0.07f, 0.9f};
    back->sprite = "rounded";
    back->raycastTarget = false;
    auto* text = box->AddComponent<hv::Text>();
    text->fontSize = 22;
    text->color = {1, 1, 1, 1};
    text->alignment = hv::TextAnchor::MiddleCenter;
    text->bold = true;
    notice->message = text;
    return notice;
}
