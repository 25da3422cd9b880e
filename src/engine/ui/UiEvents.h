#pragma once
// The one path every click takes, from the pointer, a touch or a scenario script: accepted only
// when the widget's object is active in the hierarchy, the widget enabled and interactable, and
// (for pointer and touch) the widget is the topmost at that point.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/UiLayout.h"

namespace hv {

class World;
class Input;

class UiEvents {
public:
    // Clicks the button or toggle on `target`. With atPoint, the widget must also be the topmost
    // at that screen point. Returns false with the reason when the click is not accepted. An
    // accepted click plays the widget's click sound; one on a button that is not interactable
    // but has refusal bindings runs those instead (and counts as answered: true).
    static bool click(World& world, GameObject& target, const UiScreen& screen, const Vec2* atPoint, std::string* why);
    // A pointer or touch press released over the same widget is a click.
    void process(World& world, const Input& input);

private:
    Handle<GameObject> pressed_;
};

}  // namespace hv
