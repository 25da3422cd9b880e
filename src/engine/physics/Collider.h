#pragma once
// Base of the collider components. A collider belongs to the rigid body on its object or its
// nearest parent (posed relative to it, as part of that body's shape), or stands static in the
// world. The object's layer is the collider's layer (the layer matrix decides what it touches)
// and its lossy scale scales the shape. The collider is in the world while it is enabled and its
// object active; leaving ends its contacts without exit messages. Shape fields may change at run
// time: the next physics step rebuilds it. Its surface settings live here (the ColliderSettings
// fields); its collider on the Bullet side reads them.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/RigidbodyLookup.h"
#include "engine/physics/bullet/BulletCollider.h"

namespace hv {

class PhysicsSystem;
class Rigidbody;

class Collider : public Behaviour, public ColliderSettings {
    HV_TYPE(Collider)
public:
    ~Collider() override;

    // The rigid body this collider is part of: the one on this object or its nearest parent.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // A collider whose shape, pose, layer and trigger flag never change once it is in the world
    // (what a world builder makes): the physics steps look it over only as it joins, so a world's
    // thousands of static boxes cost nothing per step. Enabling and disabling still take it in and out.
    void setFixed(bool fixed);
    bool fixed() const { return fixed_; }

    // Bullet side: the collider in the physics world, or null while it is out of it.
    virtual BulletCollider* physicsCollider() const { return collider_; }

protected:
    // The shape's parameters in the object's own frame, before scaling; two equal keys mean the
    // same shape. Mesh and height field colliders name their source mesh.
    struct ShapeKey {
        ColliderShape shape = ColliderShape::Box;
        Vec3 size;
        float radius = 0;
        float height = 0;
        const void* source = nullptr;
        Vec3 scale;  // the object's lossy scale
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey shapeKey() const = 0;
    // Centre of the shape in the object's frame.
    virtual Vec3 shapeCenter() const { return {}; }
    // Fills in the triangles or heights of mesh-based shapes, scaled; false (with why) when the
    // source is missing.
    virtual bool shapeData(ColliderDesc&, Vec3 /*scale*/, std::string& /*why*/) const { return true; }
    // Meshes and height fields never move with a body.
    virtual bool staticOnly() const { return false; }
    // The nearest rigid body on this object or a parent that is in the world.
    Rigidbody* findRigidbody() const;
    // Whether the pose given to collider_ may be out of date: only after its object's world
    // placement, its shape's centre or (for a part of a body) the body's object's placement
    // changed, so resting colliders and parts of sleeping bodies are not posed again.
    bool poseMayHaveChanged(const Rigidbody* rb) const;
    // Logs a problem with this collider once per cause.
    void complain(const std::string& why);

    PhysicsSystem* system_ = nullptr;

private:
    friend class PhysicsSystem;
    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::size_t slot_ = kNoSlot;         // where PhysicsSystem lists it
    std::size_t pendingSlot_ = kNoSlot;  // and where among the colliders joining
    bool fixed_ = false;
    // Before each physics step (and before queries): enters the world, follows the shape,
    // pose, trigger flag, layer and body of the object.
    virtual void beforeStep();
    virtual void leave();
    void rebuild(const ShapeKey& key, Rigidbody* rb);
    void drop();
    // Pose of the shape relative to rb, or in the world without one.
    void pose(const Rigidbody* rb, Vec3& center, Quat& rotation) const;

    BulletCollider* collider_ = nullptr;
    Handle<Rigidbody> attached_;
    ShapeKey built_;       // what collider_ was made from, to see the shape change
    bool failed_ = false;  // built_ could not be made
    std::string complaint_;
    mutable RigidbodyLookup body_;
    // What the pose given to collider_ was made from: the transform's pose version, its shape's
    // centre, and the body's object and its pose version (null and 0 standing alone).
    void notePosed(const Rigidbody* rb);
    std::uint32_t posedVersion_ = 0;
    Vec3 posedCenter_;
    const Rigidbody* posedBody_ = nullptr;
    std::uint32_t posedBodyVersion_ = 0;
};

}  // namespace hv
