#pragma once
// One collision shape, either on a body (posed relative to it) or static in the world.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace hv {

class PhysicsBody;
class PhysicsWorld;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, HeightField };

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vec3 size{1, 1, 1};                   // box: full extents
    float radius = 0.5f;                  // sphere, capsule
    float height = 2.0f;                  // capsule: total length along local y, caps included
    std::vector<Vec3> vertices;           // mesh
    std::vector<std::uint32_t> indices;   // mesh: three per triangle
    int columns = 0, rows = 0;            // height field: samples along x and along z
    std::vector<float> heights;           // height field: metres, heights[z * columns + x]
    Vec2 cellSize{1, 1};                  // height field: sample spacing along x and z
    Vec3 center;                          // pose on the body, or in the world without a body
    Quat rotation;                        // (a height field's sample 0 sits at center)
    bool trigger = false;                 // reports overlaps, never pushes
    bool enabled = true;
    int layer = 0;                        // 0..31, for ray cast masks
    float friction = 0.6f;
    float bounciness = 0.0f;
    std::uint64_t userId = 0;             // handed back in contacts and hits
};

class PhysicsCollider {
public:
    ~PhysicsCollider();
    PhysicsCollider(const PhysicsCollider&) = delete;
    PhysicsCollider& operator=(const PhysicsCollider&) = delete;

    std::uint64_t userId() const { return userId_; }
    std::uint32_t serial() const { return serial_; }  // creation order within the world
    ColliderShape shape() const { return shape_; }
    PhysicsBody* body() const { return body_; }

    bool enabled() const { return enabled_; }
    // Disabling ends this collider's contacts without end messages.
    void setEnabled(bool enabled);
    bool trigger() const { return trigger_; }
    void setTrigger(bool trigger);
    int layer() const { return layer_; }
    void setLayer(int layer);

    Vec3 center() const { return center_; }
    Quat rotation() const { return rotation_; }
    // Pose relative to the body, or the world pose of a static collider.
    void setPose(Vec3 center, Quat rotation);
    // Moves the collider onto body (nullptr: static); center/rotation then count in that frame.
    void setBody(PhysicsBody* body);
    Vec3 worldPosition() const;
    Quat worldRotation() const;

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    PhysicsCollider(PhysicsWorld& world, const ColliderDesc& desc, PhysicsBody* body,
                    std::uint32_t serial);
    static void checkBody(ColliderShape shape, const PhysicsBody* body);

    PhysicsWorld& world_;
    PhysicsBody* body_;
    std::uint32_t serial_;
    ColliderShape shape_;
    Vec3 center_;
    Quat rotation_;
    Vec3 shapeOffset_;  // from the collider's origin to the Bullet shape's origin
    bool trigger_, enabled_;
    int layer_;
    float friction_, bounciness_;
    std::uint64_t userId_;
    std::vector<float> vertices_;
    std::vector<int> indices_;
    std::vector<float> heights_;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    std::unique_ptr<btCollisionShape> btShape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when static or a trigger
    bool linked_ = false;                         // present in the simulation
};

}  // namespace hv
