/*
 * Registers the label's fields; for a label in a row, UiLayout measures text, fontSize and bold to
 * get its width.
 */
#include "engine/ui/Text.h"

namespace hv {

HV_REGISTER(Text, Behaviour) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("outline", &Text::outline)
        .field("outlineWidth", &Text::outlineWidth);
}

}  // namespace hv
