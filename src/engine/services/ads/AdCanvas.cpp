/*
 * Builds the ad display out of ordinary UI objects and runs it as a small state machine. play()
 * stores a request and shows the card, Update() counts it down, and end() hides the card and
 * reports through onEnd. Skip() and Close() reach end() too when the style and the time left
 * allow. The banner is separate: showBanner() sets its label and visibility, and refitBanner()
 * recomputes its text only when the label or the screen scale has changed.
 */
#include "engine/services/ads/AdCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiLayout.h"

namespace hv {

// create() binds its buttons by these operation names as text, so the two must match.
HV_REGISTER(AdCanvas, Behaviour) {
    t.field("banner", &AdCanvas::banner)
        .field("card", &AdCanvas::card)
        .field("closeButton", &AdCanvas::closeButton)
        .field("skipButton", &AdCanvas::skipButton)
        .op("Close", &AdCanvas::Close)
        .op("Skip", &AdCanvas::Skip)
        .op("Visit", &AdCanvas::Visit)
        .op("BannerClick", &AdCanvas::BannerClick);
}

namespace {

// Above every canvas of the game's scenes.
constexpr int kSortingOrder = 30000;

// Anchor y 0 is the parent's top edge and 1 its bottom. The skip button's offset {-24, -24} from
// corner {1, 1} therefore puts it 24 units in from the right and from the bottom.
GameObject* uiObject(World& world, const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                     Vec2 pivot, Vec2 size, Vec2 position) {
    GameObject* go = world.CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return go;
}

Text* label(World& world, GameObject* parent, const std::string& text, int size, Color color) {
    GameObject* go = uiObject(world, "Label", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

void bind(GameObject* go, AdCanvas* target, const char* op) {
    auto* b = go->AddComponent<Button>();
    b->onClick.push_back({Handle<Component>(target), op, std::nullopt});
}

}  // namespace

AdCanvas* AdCanvas::create(World& world) {
    const Color white{1, 1, 1, 1};
    GameObject* root = world.CreateObject("AdCanvas");
    world.DontDestroyOnLoad(*root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    // Scaled as the game's menus are, so the banner keeps clear of their top-left corner on
    // every screen shape.
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    auto* self = root->AddComponent<AdCanvas>();

    GameObject* strip = uiObject(world, "Banner", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {kBannerWidth, 50}, {0, 0});
    strip->AddComponent<Image>()->color = {0.96f, 0.96f, 0.9f, 1};
    bind(strip, self, "BannerClick");
    self->bannerText = label(world, strip, "Test Ad", kBannerFontSize, {0.1f, 0.1f, 0.1f, 1});
    strip->SetActive(false);
    self->banner = strip;

    GameObject* c = uiObject(world, "Card", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    c->AddComponent<Image>()->color = {0.04f, 0.05f, 0.08f, 0.97f};
    GameObject* title = uiObject(world, "Title", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {900, 60}, {0, 40});
    auto* tt = title->AddComponent<Text>();
    tt->fontSize = 36;
    tt->color = white;
    tt->bold = true;
    self->titleText = tt;

    GameObject* content = uiObject(world, "Content", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 400}, {0, 0});
    content->AddComponent<Image>()->color = {0.18f, 0.34f, 0.62f, 1};
    bind(content, self, "Visit");
    label(world, content, "Learn more", 28, white);

    GameObject* countdown = uiObject(world, "Countdown", c, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {500, 50}, {0, -40});
    auto* ct = countdown->AddComponent<Text>();
    ct->fontSize = 26;
    ct->color = white;
    self->countdownText = ct;

    GameObject* close = uiObject(world, "Close", c, {1, 0}, {1, 0}, {1, 0}, {64, 64}, {-24, 24});
    close->AddComponent<Image>()->sprite = "close";
    bind(close, self, "Close");
    self->closeButton = close;

    GameObject* skip = uiObject(world, "Skip", c, {1, 1}, {1, 1}, {1, 1}, {200, 64}, {-24, -24});
    skip->AddComponent<Image>()->color = {0.3f, 0.3f, 0.34f, 1};
    bind(skip, self, "Skip");
    label(world, skip, "Skip", 26, white);
    self->skipButton = skip;

    c->SetActive(false);
    self->card = c;
    return self;
}

void AdCanvas::showBanner(bool visible, const std::string& text) {
    if (text != bannerLabel_) {
        bannerLabel_ = text;
        // refitBanner() stops at an unchanged scale; zero here makes it run for the new label.
        fittedScale_ = 0;
    }
    // Activated before the refit, because refitBanner() does nothing while the banner is hidden.
    if (GameObject* b = banner.get(); b && b->activeSelf() != visible) b->SetActive(visible);
    refitBanner();
}

AdCanvas::BannerLabel AdCanvas::fitBanner(const std::string& label, float scale) {
    scale = scale > 0 ? scale : 1;
    // At scale 2 the room is (320 - 20) * 2 = 600 pixels, and the text is measured at twice its
    // font size.
    const float room = (kBannerWidth - 2 * kBannerPadding) * scale;
    auto fits = [&](const std::string& text, int size) {
        return TextMetrics::width(text, static_cast<float>(size) * scale, false) <= room;
    };
    for (int size = kBannerFontSize; size >= kBannerMinFontSize; --size)
        if (fits(label, size)) return {label, size};
    // Still too long at the smallest size: leave out the middle of the last word, keeping as
    // much of its start and end as fits.
    const std::size_t word = label.rfind(' ') == std::string::npos ? 0 : label.rfind(' ') + 1;
    const std::string head = label.substr(0, word), id = label.substr(word);
    // For a ten-character id, keep runs from 9 down to 2; at 9 the first 4 and the last 5
    // characters stay around the dots.
    for (std::size_t keep = id.size(); keep-- > 2;) {
        std::string text = head + id.substr(0, keep / 2) + "..." + id.substr(id.size() - (keep - keep / 2));
        if (fits(text, kBannerMinFontSize)) return {text, kBannerMinFontSize};
    }
    // Reached when not even two characters of the word fit, or it has no more than two; this text
    // is not measured.
    return {head + "...", kBannerMinFontSize};
}

void AdCanvas::refitBanner() {
    Text* t = bannerText.get();
    GameObject* root = banner.get() ? banner.get()->parent() : nullptr;
    const Canvas* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    if (!t || !canvas || !bannerVisible()) return;
    const Input& input = Engine::current().input();
    const UiRect area = UiLayout::canvasArea(*canvas, UiScreen::of(input));
    const float scale = canvas->scaleFor({area.w, area.h});
    // Update() comes here every frame while the banner shows, so an unchanged scale returns before
    // any text is measured.
    if (scale == fittedScale_) return;
    fittedScale_ = scale;
    BannerLabel fitted = fitBanner(bannerLabel_, scale);
    t->text = fitted.text;
    t->fontSize = fitted.fontSize;
}

bool AdCanvas::bannerVisible() const {
    GameObject* b = banner.get();
    return b && b->activeInHierarchy();
}

void AdCanvas::play(Play p) {
    current_ = std::move(p);
    playing_ = true;
    remaining_ = current_.seconds;
    if (Text* t = titleText.get()) t->text = current_.title;
    bool video = current_.style == Style::Video;
    if (GameObject* g = closeButton.get()) g->SetActive(false);
    // Only a video offers Skip, and not one forced to finish, so that a click on it cannot cut
    // short the fixed result.
    if (GameObject* g = skipButton.get()) g->SetActive(video && current_.forced != AdOutcome::Finished);
    refreshCountdown();
    if (GameObject* g = card.get()) g->SetActive(true);
}

void AdCanvas::refreshCountdown() {
    Text* t = countdownText.get();
    if (!t) return;
    // Rounded up, so 2.1 seconds left reads 3 and the label goes only at zero.
    if (remaining_ > 0) t->text = current_.countdownLabel + " " + std::to_string(static_cast<int>(std::ceil(remaining_)));
    else t->text.clear();
}

void AdCanvas::Update() {
    // The window can change size under a shown banner.
    if (bannerVisible()) refitBanner();
    if (!playing_) return;
    // A forced skip ends here rather than in play(), so onEnd does not run before play() has
    // returned.
    if (current_.forced == AdOutcome::Skipped) {
        end(false);
        return;
    }
    remaining_ = std::max(0.0, remaining_ - Time::unscaledDeltaTime());
    refreshCountdown();
    if (remaining_ > 0) return;
    if (current_.style == Style::Video) {
        end(true);
        return;
    }
    // At zero an interstitial stays up until Close() is called, except one forced to finish, which
    // ends in this same update.
    if (GameObject* g = closeButton.get(); g && !g->activeSelf()) g->SetActive(true);
    if (current_.forced == AdOutcome::Finished) end(true);
}

void AdCanvas::end(bool completed) {
    playing_ = false;
    if (GameObject* g = card.get()) g->SetActive(false);
    // The callback is moved out and the state cleared before it runs, since onEnd may call play()
    // at once; clearing afterwards would wipe the new ad.
    auto done = std::move(current_.onEnd);
    current_ = {};
    if (done) done(completed);
}

// Tests the style and the time left itself, so a call that does not come from the visible button
// cannot end an ad early.
void AdCanvas::Close() {
    if (playing_ && current_.style == Style::Interstitial && remaining_ <= 0) end(true);
}

void AdCanvas::Skip() {
    if (playing_ && current_.style == Style::Video) end(false);
}

// Neither ends the ad nor clears the callback, so each click on the content calls onVisit again.
void AdCanvas::Visit() {
    if (playing_ && current_.onVisit) current_.onVisit();
}

void AdCanvas::BannerClick() {
    if (onBannerClick) onBannerClick();
}

}  // namespace hv
