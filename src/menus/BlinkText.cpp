/*
 * Toggles the label from an endless coroutine started on each enable, looking the handle up again
 * after every wait so that a missing label is skipped.
 */
#include "menus/BlinkText.h"

HV_REGISTER(BlinkText, hv::Behaviour) { t.field("flashingText", &BlinkText::flashingText); }

void BlinkText::OnEnable() { StartCoroutine(Blink()); }

hv::Routine BlinkText::Blink() {
    while (true) {
        if (hv::Text* t = flashingText.get()) t->setEnabled(true);
        co_await hv::WaitForSeconds{0.3f};
        if (hv::Text* t = flashingText.get()) t->setEnabled(false);
        co_await hv::WaitForSeconds{0.3f};
    }
}
