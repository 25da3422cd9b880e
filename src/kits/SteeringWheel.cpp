/*
 * Turns a finger's drag around the wheel's centre into a steering angle by adding up the pointer's
 * change from frame to frame, so the place where the finger lands doesn't matter. Without a
 * finger, or while the wheel isn't shown, the angle runs back to 0.
 */
#include "kits/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "kits/TouchArea.h"
#include "engine/ui/RectTransform.h"

namespace hv {

HV_REGISTER(SteeringWheel, Behaviour) {
    t.field("maximumSteeringAngle", &SteeringWheel::maximumSteeringAngle)
        .field("wheelReleasedSpeed", &SteeringWheel::wheelReleasedSpeed)
        .field("knob", &SteeringWheel::knob)
        .field("knobRadius", &SteeringWheel::knobRadius);
}

void SteeringWheel::Update() {
    UiRect r;
    bool shown = TouchArea::rect(gameObject(), r);
    Vec2 at;
    bool down = false;
    // The finger that grabbed the wheel is followed first; another is looked for only when that
    // fails.
    if (shown && grabbed_) down = TouchArea::fingerAt(finger_, at);
    if (shown && !down) {
        int f = 0;
        if (TouchArea::held(gameObject(), &at, &f)) {
            down = true;
            finger_ = f;
            grabbed_ = false;  // a new grab starts from where the finger is now
        }
    }
    if (down) {
        Vec2 c = r.center();
        // Clockwise from straight up, in degrees (screen y runs down).
        float pointer = std::atan2(at.x - c.x, c.y - at.y) * kRad2Deg;
        if (grabbed_) {
            // Takes the short way across the bottom: from 179 to -179 degrees is +2, not -358.
            float delta = std::remainder(pointer - lastPointerAngle_, 360.0f);
            angle_ = std::clamp(angle_ + delta, -maximumSteeringAngle, maximumSteeringAngle);
        }
        lastPointerAngle_ = pointer;
        grabbed_ = true;
    } else {
        grabbed_ = false;
        angle_ = moveTowards(angle_, 0, wheelReleasedSpeed * Time::deltaTime());
    }
    if (GameObject* k = knob.get())
        if (auto* rt = k->GetComponent<RectTransform>()) {
            float a = angle_ * kDeg2Rad;
            // Angle 0 puts the knob at (0, -knobRadius), 90 degrees at (knobRadius, 0).
            rt->anchoredPosition = {knobRadius * std::sin(a), -knobRadius * std::cos(a)};
        }
}

}  // namespace hv
