/*
 * Tells from the current engine's input and UI layout whether a touch or mouse button 0 is on an
 * object's rectangle. held finds the pointer and hands out its id, and fingerAt then follows that
 * id without testing the rectangle, so a drag may leave the area. Id -1 stands for the mouse in
 * both.
 */
#include "kits/TouchArea.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UiLayout.h"

namespace hv {

namespace {
bool fingerDown(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }
}  // namespace

bool TouchArea::rect(const GameObject& go, UiRect& out) {
    Engine& e = Engine::current();
    return UiLayout::rectOf(e.world(), go, UiScreen::of(e.input()), out);
}

bool TouchArea::held(const GameObject& go, Vec2* at, int* finger) {
    const Input& in = Engine::current().input();
    // Nothing pressed anywhere (most frames): the area need not be laid out.
    if (!in.buttonHeld(0) && std::none_of(in.touches().begin(), in.touches().end(), fingerDown)) return false;
    UiRect r;
    if (!rect(go, r)) return false;
    // Touches go before the mouse, so a touch on the area keeps its own id even while button 0 is
    // held.
    for (const Touch& t : in.touches())
        if (fingerDown(t) && r.contains(t.position)) {
            if (at) *at = t.position;
            if (finger) *finger = t.fingerId;
            return true;
        }
    if (in.buttonHeld(0) && r.contains(in.pointer())) {
        if (at) *at = in.pointer();
        if (finger) *finger = -1;
        return true;
    }
    return false;
}

bool TouchArea::fingerAt(int finger, Vec2& at) {
    const Input& in = Engine::current().input();
    if (finger == -1) {
        // Written even when the button is up; only the return value tells whether it is held.
        at = in.pointer();
        return in.buttonHeld(0);
    }
    for (const Touch& t : in.touches())
        if (t.fingerId == finger && fingerDown(t)) {
            at = t.position;
            return true;
        }
    return false;
}

}  // namespace hv
