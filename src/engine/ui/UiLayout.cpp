/*
 * Turns the world's canvases and their objects into a flat list of pixel rectangles, back to
 * front, and finds which widget a point hits in it. build takes each shown canvas's area and
 * scale, and walk goes down through the active children, placing a row's members as a group.
 * interactableAt reads the list backwards, so a change to the order of the walk changes what a
 * click reaches. rectOf finds one object's rectangle without the list and must place by the same
 * rules as build.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCanvases.h"

namespace hv {

// Insets larger than the screen leave a width or height of 0, not a negative one. On a screen 1000
// wide, insets of 50 on the left and 30 on the right give x 50 and w 920.
UiRect UiScreen::safeRect() const {
    float x = std::clamp(safe.left, 0.0f, size.x), y = std::clamp(safe.top, 0.0f, size.y);
    float w = std::max(0.0f, size.x - x - std::max(0.0f, safe.right));
    float h = std::max(0.0f, size.y - y - std::max(0.0f, safe.bottom));
    return {x, y, w, h};
}

UiScreen UiScreen::scaled(float m) const {
    return {size * m, {safe.left * m, safe.top * m, safe.right * m, safe.bottom * m}};
}

namespace {

// One object's rectangle in pixels inside its parent's, through the reference units it is
// written in.
UiRect place(const GameObject& g, const UiRect& parent, float scale) {
    const auto* rt = g.GetComponent<RectTransform>();
    // Without a RectTransform an object takes its parent's whole rectangle.
    if (!rt) return parent;
    // At scale 1.5 a parent 1920 pixels wide counts as 1280 units, and a sizeDelta of 100 with
    // equal anchors comes out 150 pixels wide.
    UiRect ref{parent.x / scale, parent.y / scale, parent.w / scale, parent.h / scale};
    UiRect placed = rt->place(ref);
    return {placed.x * scale, placed.y * scale, placed.w * scale, placed.h * scale};
}

void walk(GameObject& g, const UiRect& r, float scale, std::vector<UiNode>& out);

// Width of one member of a row, in pixels: its label's text when it has one, else its own.
float rowWidth(const GameObject& child, const UiRect& placed, float scale) {
    const auto* text = child.GetComponent<Text>();
    if (!text || !text->isActiveAndEnabled()) return placed.w;
    // The font size is in reference units and so is the measured width; the scale turns it into
    // pixels.
    return TextMetrics::width(text->text, static_cast<float>(text->fontSize), text->bold) * scale;
}

const HorizontalLayoutGroup* rowOf(const GameObject& g) {
    const auto* row = g.GetComponent<HorizontalLayoutGroup>();
    // A disabled group counts as none, so its children go where their own placement puts them.
    return row && row->isActiveAndEnabled() ? row : nullptr;
}

// The active children of a row at r, side by side and centred as a group.
std::vector<std::pair<GameObject*, UiRect>> rowMembers(const GameObject& g, const HorizontalLayoutGroup& row,
                                                       const UiRect& r, float scale) {
    std::vector<std::pair<GameObject*, UiRect>> members;
    float total = 0;
    for (const auto& c : g.children()) {
        if (!c->activeInHierarchy()) continue;
        UiRect placed = place(*c, r, scale);
        placed.w = rowWidth(*c, placed, scale);
        // The gap is added before each member but the first. Members 40 and 60 pixels wide with a
        // gap of 10 total 110; in a row 200 wide at x 0 they start at 45 and 95.
        total += placed.w + (members.empty() ? 0 : row.spacing * scale);
        members.emplace_back(c.get(), placed);
    }
    // Members wider in total than the row start left of it and stick out equally on both sides.
    float x = r.x + (r.w - total) / 2;
    for (auto& member : members) {
        member.second.x = x;
        x += member.second.w + row.spacing * scale;
    }
    return members;
}

// A child's rectangle given its parent's (placed at r).
UiRect placeChild(const GameObject& child, const GameObject& parent, const UiRect& r, float scale) {
    // A member's place depends on its siblings' widths, so the whole row is worked out to find one
    // child. An inactive child is not among the members and falls through to its own placement.
    if (const HorizontalLayoutGroup* row = rowOf(parent))
        for (const auto& [member, placed] : rowMembers(parent, *row, r, scale))
            if (member == &child) return placed;
    return place(child, r, scale);
}

// Adds g, placed at r, and its children.
void walk(GameObject& g, const UiRect& r, float scale, std::vector<UiNode>& out) {
    // A parent goes in before its children, so they lie in front of it.
    out.push_back({&g, r, scale});
    if (const HorizontalLayoutGroup* row = rowOf(g)) {
        for (const auto& [member, placed] : rowMembers(g, *row, r, scale)) walk(*member, placed, scale, out);
        return;
    }
    for (const auto& c : g.children())
        if (c->activeInHierarchy()) walk(*c, place(*c, r, scale), scale, out);
}

}  // namespace

UiRect UiLayout::canvasArea(const Canvas& canvas, const UiScreen& screen) {
    return canvas.useSafeArea ? screen.safeRect() : screen.full();
}

std::vector<UiNode> UiLayout::build(const World& world, const UiScreen& screen) {
    std::vector<UiNode> out;
    for (const Canvas* canvas : world.cache<UiCanvases>().shown(world)) {
        GameObject* g = &canvas->gameObject();
        UiRect area = canvasArea(*canvas, screen);
        float scale = canvas->scaleFor({area.w, area.h});
        // The canvas's own node covers the full screen even when its children are kept to the safe
        // area.
        out.push_back({g, screen.full(), scale});
        for (const auto& c : g->children())
            if (c->activeInHierarchy()) walk(*c, place(*c, area, scale), scale, out);
    }
    return out;
}

GameObject* UiLayout::interactableAt(const std::vector<UiNode>& nodes, Vec2 point) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* g = it->object;
        bool blocks = false;
        // Active images with raycastTarget set, buttons and toggles stop a point; a label alone
        // lets it through.
        if (auto* img = g->GetComponent<Image>(); img && img->isActiveAndEnabled() && img->raycastTarget) blocks = true;
        if (auto* b = g->GetComponent<Button>(); b && b->isActiveAndEnabled()) blocks = true;
        if (auto* t = g->GetComponent<Toggle>(); t && t->isActiveAndEnabled()) blocks = true;
        if (!blocks || !it->rect.contains(point)) continue;
        // The topmost hit decides; the click goes to the nearest button or toggle above it.
        for (GameObject* p = g; p; p = p->parent()) {
            auto* b = p->GetComponent<Button>();
            auto* t = p->GetComponent<Toggle>();
            if ((b && b->isActiveAndEnabled()) || (t && t->isActiveAndEnabled())) return p;
        }
        // An image with no active button or toggle on it or above it still stops the point, so
        // nothing behind it is tried.
        return nullptr;
    }
    return nullptr;
}

bool UiLayout::rectOf(const World&, const GameObject& go, const UiScreen& screen, UiRect& out) {
    // The same placement as build, along the one chain from the canvas down.
    const Canvas* canvas = UiCanvases::rootCanvas(go);
    if (!canvas || !canvas->isActiveAndEnabled() || !go.activeInHierarchy()) return false;
    std::vector<const GameObject*> chain;
    // Gathered from the object upwards, without the canvas, then walked from the end so that each
    // parent is placed before its child.
    for (const GameObject* g = &go; g != &canvas->gameObject(); g = g->parent()) chain.push_back(g);
    if (chain.empty()) {
        out = screen.full();
        return true;
    }
    UiRect r = canvasArea(*canvas, screen);
    float scale = canvas->scaleFor({r.w, r.h});
    const GameObject* parent = &canvas->gameObject();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The canvas's direct children are placed by their own RectTransforms, as in build, even
        // if the canvas object carries a layout group.
        r = parent == &canvas->gameObject() ? place(**it, r, scale) : placeChild(**it, *parent, r, scale);
        parent = *it;
    }
    out = r;
    return true;
}

}  // namespace hv
