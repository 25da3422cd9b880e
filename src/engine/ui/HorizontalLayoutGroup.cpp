/*
 * Makes the row's spacing a scene field; UiLayout does the placing.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace hv {

HV_REGISTER(HorizontalLayoutGroup, Behaviour) { t.field("spacing", &HorizontalLayoutGroup::spacing); }

}  // namespace hv
