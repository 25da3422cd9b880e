/*
 * Fills in a rim on texts and images whose outline is still fully transparent, so a second call
 * leaves visible rims from the first alone.
 */
#include "kits/HudOutline.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hv {

void HudOutline::apply(GameObject& root, Color color, float width) {
    for (Text* t : root.GetComponentsInChildren<Text>(true))
        if (t->outline.a <= 0) {
            t->outline = color;
            t->outlineWidth = width;
        }
    for (Image* i : root.GetComponentsInChildren<Image>(true))
        if (i->outline.a <= 0) {
            i->outline = color;
            i->outlineWidth = width;
        }
}

}  // namespace hv
