#include "engine/ui/Canvas.h"

namespace hv {

HV_REGISTER(Canvas, Behaviour) { t.field("sortingOrder", &Canvas::sortingOrder); }

}  // namespace hv
