#include "engine/services/QualitySettings.h"

#include <algorithm>

namespace hv {

void QualitySettings::setLevel(int level, bool expensive) {
    level_ = std::clamp(level, 0, 5);
    for (auto& f : listeners_) f(level_, expensive);
}

}  // namespace hv
