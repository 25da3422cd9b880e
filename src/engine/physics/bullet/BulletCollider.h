#pragma once
// The Bullet side of a collider: one collision shape, either a child of a body's compound
// (posed relative to the body) or an object of its own (static colliders and triggers). Its
// surface settings belong to its owner (the Collider component, or a test) and are only read here.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace hv {

class BulletBody;
class BulletWorld;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, HeightField };

// What a collider is made of, and where; read once when it is made.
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
    bool enabled = true;
    int layer = 0;                        // 0..31: the layer matrix and ray cast masks
    std::uint64_t userId = 0;             // handed back in contacts and hits
};

// How a collider behaves when touched. Its owner keeps it (it must outlive the collider): the
// surface is read for every new contact, the trigger flag before every step.
struct ColliderSettings {
    bool isTrigger = false;   // reports overlaps, never pushes
    float friction = 0.6f;    // multiplied with the other surface's
    float bounciness = 0.0f;  // multiplied with the other surface's
};

class BulletCollider {
public:
    ~BulletCollider();
    BulletCollider(const BulletCollider&) = delete;
    BulletCollider& operator=(const BulletCollider&) = delete;

    const ColliderSettings& settings() const { return settings_; }
    std::uint64_t userId() const { return userId_; }
    std::uint32_t serial() const { return serial_; }  // creation order within the world
    ColliderShape shape() const { return shape_; }
    BulletBody* body() const { return body_; }

    bool enabled() const { return enabled_; }
    // Disabling ends this collider's contacts without end messages.
    void setEnabled(bool enabled);
    // Whether it is in the simulation as a trigger; refresh() brings it in line with the settings.
    bool trigger() const;
    void refresh();
    int layer() const { return layer_; }
    void setLayer(int layer);

    Vec3 center() const { return center_; }
    Quat rotation() const { return rotation_; }
    // Pose relative to the body, or the world pose of a static collider.
    void setPose(Vec3 center, Quat rotation);
    // Moves the collider onto body (nullptr: static); center/rotation then count in that frame.
    void setBody(BulletBody* body);
    Vec3 worldPosition() const;
    Quat worldRotation() const;

private:
    friend class BulletWorld;
    std::size_t slot_ = 0;  // where BulletWorld lists it
    friend class BulletBody;
    BulletCollider(BulletWorld& world, const ColliderDesc& desc, const ColliderSettings& settings,
                   BulletBody* body, std::uint32_t serial);
    static void checkBody(ColliderShape shape, const BulletBody* body);
    static void checkLayer(int layer);

    BulletWorld& world_;
    const ColliderSettings& settings_;
    BulletBody* body_;
    std::uint32_t serial_;
    ColliderShape shape_;
    Vec3 center_;
    Quat rotation_;
    Vec3 shapeOffset_;  // from the collider's origin to the Bullet shape's origin
    bool enabled_;
    int layer_;
    std::uint64_t userId_;
    std::vector<float> vertices_;  // the triangles and heights Bullet's shapes point into
    std::vector<int> indices_;
    std::vector<float> heights_;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    std::unique_ptr<btCollisionShape> btShape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when static or a trigger
    bool linked_ = false;                         // present in the simulation
};

}  // namespace hv
