/*
 * Moves an image's alpha along a straight line over time, restarting at each OnEnable and writing
 * nothing more once done.
 */
#include "engine/ui/ImageFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace hv {

HV_REGISTER(ImageFade, Behaviour) {
    t.field("image", &ImageFade::image)
        .field("fromAlpha", &ImageFade::fromAlpha)
        .field("toAlpha", &ImageFade::toAlpha)
        .field("seconds", &ImageFade::seconds)
        .field("unscaledTime", &ImageFade::unscaledTime);
}

Image* ImageFade::target() {
    if (Image* i = image.get()) return i;
    return gameObject().GetComponent<Image>();
}

void ImageFade::apply() {
    Image* i = target();
    if (!i) return;
    // A duration of 0 or less goes straight to toAlpha, with no division. Fading 1 to 0 over 0.6
    // seconds, 0.15 seconds in, the share is 0.25 and alpha 0.75.
    const float share = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
    i->color.a = fromAlpha + (toAlpha - fromAlpha) * share;
}

void ImageFade::OnEnable() {
    elapsed_ = 0;
    apply();
}

void ImageFade::Update() {
    if (done()) return;
    elapsed_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    apply();
}

}  // namespace hv
