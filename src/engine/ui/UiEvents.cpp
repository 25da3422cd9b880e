/*
 * Turns presses and releases into clicks, and puts each click through one set of checks. process
 * remembers in pressed_ the widget under a press and, on release, calls click if the same widget
 * is still there. click tests state first, then position, and only then acts: it runs the refusal
 * bindings, or plays the sound and presses the button or flips the toggle.
 */
#include "engine/ui/UiEvents.h"

#include "engine/audio/UiClickSound.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"

namespace hv {

bool UiEvents::click(World& world, GameObject& target, const UiScreen& screen, const Vec2* atPoint, std::string* why) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    auto* button = target.GetComponent<Button>();
    auto* toggle = target.GetComponent<Toggle>();
    if (!button && !toggle) return fail(target.path() + " has no button or toggle");
    if (!target.activeInHierarchy()) return fail(target.path() + " is not active");
    // Only a locked button with refusal bindings counts as refused; a disabled one fails below
    // whatever bindings it has.
    bool refused = button && button->enabled() && !button->interactable && !button->onRefusedClick.empty();
    if (button && !refused && (!button->enabled() || !button->interactable)) return fail(target.path() + ": the button is disabled or not interactable");
    // On an object with both, the button alone decides and the toggle is neither checked nor
    // flipped.
    if (!button && toggle && (!toggle->enabled() || !toggle->interactable)) return fail(target.path() + ": the toggle is disabled or not interactable");
    if (atPoint) {
        auto nodes = UiLayout::build(world, screen);
        GameObject* top = UiLayout::interactableAt(nodes, *atPoint);
        if (top != &target) {
            return fail(target.path() + " is not the topmost widget at its position" +
                        (top ? std::string(" (") + top->path() + " is)" : std::string(" (something covers it)")));
        }
    }
    Handle<GameObject> keep(&target);
    if (refused) {
        // Not pressed: the button says why instead.
        button->refuse();
        return true;
    }
    UiClickSound::play(button ? button->clickSound : std::string("click"));
    if (button) button->press();
    else toggle->setIsOn(!toggle->isOn());
    return true;
}

void UiEvents::process(World& world, const Input& input) {
    // Mouse button 0 or the first touch.
    bool down = input.buttonDownNow(0), up = input.buttonUpNow(0);
    Vec2 at = input.pointer();
    for (const auto& t : input.touches()) {
        if (t.fingerId != 0) continue;
        // A touch by finger 0 takes the place of the pointer's position; other fingers are
        // ignored.
        at = t.position;
        if (t.phase == TouchPhase::Began) down = true;
        if (t.phase == TouchPhase::Ended) up = true;
    }
    // The layout is built only in frames with a press or a release.
    if (!down && !up) return;
    UiScreen screen = UiScreen::of(input);
    auto nodes = UiLayout::build(world, screen);
    GameObject* hit = UiLayout::interactableAt(nodes, at);
    // Set before the release is handled, so a press and release within one frame still make a
    // click. A press over no widget stores null, and its release does nothing.
    if (down) pressed_ = hit;
    if (up) {
        GameObject* was = pressed_.get();
        // Cleared before the click runs, so that the bindings start with no press pending.
        pressed_.reset();
        if (was && was == hit) click(world, *was, screen, &at, nullptr);
    }
}

}  // namespace hv
