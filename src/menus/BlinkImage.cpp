/*
 * Toggles the image from an endless coroutine started on each enable, looking the handle up again
 * after every wait so that a missing image is skipped.
 */
#include "menus/BlinkImage.h"

HV_REGISTER(BlinkImage, hv::Behaviour) { t.field("flashingText", &BlinkImage::flashingText); }

void BlinkImage::OnEnable() { StartCoroutine(Blink()); }

hv::Routine BlinkImage::Blink() {
    while (true) {
        if (hv::Image* i = flashingText.get()) i->setEnabled(true);
        co_await hv::WaitForSeconds{0.3f};
        if (hv::Image* i = flashingText.get()) i->setEnabled(false);
        co_await hv::WaitForSeconds{0.3f};
    }
}
