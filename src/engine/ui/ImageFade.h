#pragma once
// Fades an image's alpha from one value to another each time its object is activated: a flash
// of black that clears, replayed by deactivating and reactivating the object.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace hv {

class ImageFade : public Behaviour {
    HV_TYPE(ImageFade)
public:
    Handle<Image> image;  // this object's image when unset
    float fromAlpha = 1;
    float toAlpha = 0;
    float seconds = 0.6f;
    bool unscaledTime = false;  // real time: the fade runs on under the pause

    void OnEnable() override;
    void Update() override;

    // Seconds into the fade, and whether it has ended.
    float elapsed() const { return elapsed_; }
    bool done() const { return elapsed_ >= seconds; }

private:
    Image* target();
    void apply();

    float elapsed_ = 0;
};

}  // namespace hv
