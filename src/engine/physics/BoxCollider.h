#pragma once
// A box collider: size is the full edge lengths, center the box centre in the object's frame.
// A static, solid box shaped like a road-side barrier (upright, between kBarrierMinHeight and
// kBarrierHeight high, its footprint long and thinner than kBarrierThickness) is made solid enough
// that no vehicle rides over it or slips through it at speed, whatever its mesh shows: its
// collider is kBarrierThickness thick about its middle and kBarrierHeight high from its foot.
// Lower boxes are kerbs and steps; higher ones are walls, which nothing climbs.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace hv {

class BoxCollider : public Collider {
    HV_TYPE(BoxCollider)
public:
    // Farther than the fastest vehicle moves in a physics step (60 m/s for 0.02 s).
    static constexpr float kBarrierThickness = 1.2f;
    // Above the body of any vehicle, so a push from it never lifts a vehicle over the top.
    static constexpr float kBarrierHeight = 2.0f;
    // Lower boxes are kerbs and steps that vehicles drive over.
    static constexpr float kBarrierMinHeight = 0.5f;
    // How many times its thickness a barrier's footprint is long, at least.
    static constexpr float kBarrierMinLength = 2.5f;

    Vec3 center;
    Vec3 size{1, 1, 1};

    // The box the collider is made of (object frame, before scaling): size and center, grown
    // when the box is a barrier.
    bool solidBox(Vec3& size, Vec3& center) const;

protected:
    ShapeKey shapeKey() const override;
    Vec3 shapeCenter() const override;

private:
    bool computeSolidBox(Vec3& size, Vec3& center, bool onBody) const;
    // The last answer of solidBox and what it was made from: asked every physics step, it only
    // changes with the fields, the body or the object's placement.
    struct SolidBox {
        Vec3 size, center;   // the fields
        bool trigger = false;
        bool onBody = false;
        std::uint32_t poseVersion = 0;
        bool valid = false;
        Vec3 solidSize, solidCenter;
        bool solid = false;
    };
    mutable SolidBox solid_;
};

}  // namespace hv
