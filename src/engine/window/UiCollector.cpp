/*
 * Walks the nodes once in their given order and appends draw items, so later nodes end up on top.
 * The pointer is resolved to a single topmost object beforehand, and every button and toggle is
 * compared with it to choose its look. Each node gives at most one of button, toggle or image,
 * plus a text if it has one; disabled components count as absent.
 */
#include "engine/window/UiCollector.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hv {

namespace {

template <class T>
const T* live(const GameObject& g) {
    const T* c = g.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// Leaves sliceScale and outlineWidth to the caller, because both depend on the node's scale.
UiImage toUi(const Image* img) {
    UiImage u;
    if (!img) {
        u.tint.a = 0;  // a button or toggle without an image of its own shows nothing of itself
        return u;
    }
    u.tint = img->color;
    u.picture = img->sprite;
    // Converted by number, so both fill enums must list their values in the same order; the text
    // alignment below works the same way.
    u.fill = static_cast<UiFillMethod>(img->fillMethod);
    u.fillAmount = img->fillAmount();
    u.fillOrigin = img->fillOrigin;
    u.clockwise = img->fillClockwise;
    u.outline = img->outline;
    return u;
}

UiText toUi(const Text& t, float scale) {
    UiText u;
    u.text = t.text;
    u.fontSize = static_cast<float>(t.fontSize);
    u.color = t.color;
    u.align = static_cast<UiTextAlign>(t.alignment);
    u.scale = scale;
    u.bold = t.bold;
    u.outline = t.outline;
    // The outline is scaled here, 2 at scale 1.5 becoming 3, while the font size stays unscaled
    // and travels with its scale.
    u.outlineWidth = t.outlineWidth * scale;
    return u;
}

}  // namespace

void UiCollector::collect(const std::vector<UiNode>& nodes, const UiPointer& pointer, UiDrawList& out) {
    out.clear();
    const GameObject* top = pointer.present ? UiLayout::interactableAt(nodes, pointer.position) : nullptr;
    auto look = [&](const GameObject& g, bool interactable) {
        // Tested first, so a disabled widget shows neither hover nor press even with the pointer
        // on it.
        if (!interactable) return UiLook::Disabled;
        if (&g != top) return UiLook::Normal;
        return pointer.held ? UiLook::Pressed : UiLook::Hovered;
    };
    for (const UiNode& n : nodes) {
        const GameObject& g = *n.object;
        UiDrawRect rect{n.rect.x, n.rect.y, n.rect.w, n.rect.h};
        const Image* image = live<Image>(g);
        // Button comes before Toggle and both before a plain image: the image on a widget's object
        // becomes its background rather than a separate item.
        if (const Button* b = live<Button>(g)) {
            UiButton button{toUi(image), look(g, b->interactable)};
            button.image.sliceScale = n.scale;
            if (image) button.image.outlineWidth = image->outlineWidth * n.scale;
            button.tints.hovered = b->hoverTint;
            button.tints.pressed = b->pressTint;
            out.add(rect, button);
        } else if (const Toggle* t = live<Toggle>(g)) {
            UiToggle toggle{{toUi(image), look(g, t->interactable)}};
            toggle.button.image.sliceScale = n.scale;
            // A toggle with a checkmark object shows that object; without one it draws its own.
            toggle.on = t->isOn() && !t->graphic.get();
            out.add(rect, toggle);
        } else if (image) {
            UiImage u = toUi(image);
            u.sliceScale = n.scale;
            u.outlineWidth = image->outlineWidth * n.scale;
            out.add(rect, u);
        }
        // Added after the node's own widget, so a label on the same object is drawn over it.
        if (const Text* text = live<Text>(g)) out.add(rect, toUi(*text, n.scale));
    }
}

}  // namespace hv
