#pragma once
// Ribbons on the ground such as skid marks, and the kind of component that makes them. The
// windowed backend asks every active, enabled strip source for its strips once a frame.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace hv {

// One cross-section of a ribbon: each point adds a quad from the previous one.
struct StripPoint {
    Vec3 left, right;  // world space
    float alpha = 1;
};

struct Strip {
    std::vector<StripPoint> points;
    Color color{0.05f, 0.05f, 0.05f, 1};
};

class StripSource : public Behaviour {
public:
    // Appends this component's strips as they look now.
    virtual void fillStrips(std::vector<Strip>& out) const = 0;
};

}  // namespace hv
