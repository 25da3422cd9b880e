/*
 * Builds the Bullet shape for one collider from its description and routes later changes to the
 * world. The constructor validates the description, makes the shape and keeps the arrays it points
 * into, but does not link the collider into the simulation. A change of enabled state, trigger
 * flag or body takes the collider out of the world or puts it in through unlink and link, while a
 * new layer or pose is handed over in place. Setters check their input before changing anything,
 * so a throw leaves the collider as it was.
 */
#include "engine/physics/bullet/BulletCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/physics/bullet/BulletBody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/BulletWorld.h"

namespace hv {
namespace {

[[noreturn]] void bad(const std::string& what) {
    throw std::invalid_argument("collider: " + what);
}

std::unique_ptr<btCollisionShape> makeBox(Vec3 size) {
    // Written as a negated test so that NaN is refused too; zero passes, which allows a flat box.
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) bad("box size must not be negative");
    btVector3 half = toBt(size * 0.5f);
    // A box of 1 x 0.02 x 1 has half extents 0.5, 0.01, 0.5 and so gets a margin of 0.01 instead
    // of 0.04.
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet's box keeps its margin inside the extents, so thin boxes need a thin margin.
    box->setMargin(std::min({btScalar(0.04), half.x(), half.y(), half.z()}));
    return box;
}

}  // namespace

void BulletCollider::checkLayer(int layer) {
    if (layer < 0 || layer > 31) bad("layer " + std::to_string(layer) + " is outside 0..31");
}

BulletCollider::BulletCollider(BulletWorld& world, const ColliderDesc& d, const ColliderSettings& settings,
                               BulletBody* body, std::uint32_t serial)
    : world_(world), settings_(settings), body_(body), serial_(serial), shape_(d.shape), center_(d.center),
      rotation_(d.rotation.normalized()), enabled_(d.enabled), layer_(d.layer), userId_(d.userId) {
    checkLayer(layer_);
    checkBody(shape_, body);
    switch (shape_) {
        case ColliderShape::Box:
            btShape_ = makeBox(d.size);
            break;
        case ColliderShape::Sphere:
            if (!(d.radius > 0)) bad("sphere radius must be positive");
            btShape_ = std::make_unique<btSphereShape>(d.radius);
            break;
        case ColliderShape::Capsule:
            if (!(d.radius > 0)) bad("capsule radius must be positive");
            // Bullet wants the length between the cap centres: height 2 and radius 0.5 give 1. A
            // height below the diameter gives 0, which leaves a sphere.
            btShape_ = std::make_unique<btCapsuleShape>(d.radius, std::max(0.0f, d.height - 2 * d.radius));
            break;
        case ColliderShape::Mesh: {
            if (d.indices.empty() || d.indices.size() % 3 != 0)
                bad("mesh needs a whole number of triangles, got " + std::to_string(d.indices.size()) +
                    " indices");
            // Bullet does not check indices, so a bad one would read past the vertex array.
            for (std::uint32_t i : d.indices)
                if (i >= d.vertices.size())
                    bad("mesh index " + std::to_string(i) + " is past the " +
                        std::to_string(d.vertices.size()) + " vertices");
            for (Vec3 v : d.vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
            indices_.assign(d.indices.begin(), d.indices.end());
            // Bullet keeps pointers into vertices_ and indices_, so both are filled first and must
            // not be resized while the shape lives.
            mesh_ = std::make_unique<btTriangleIndexVertexArray>(
                int(indices_.size() / 3), indices_.data(), int(3 * sizeof(int)),
                int(d.vertices.size()), vertices_.data(), int(3 * sizeof(float)));
            btShape_ = std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
            break;
        }
        case ColliderShape::HeightField: {
            if (d.columns < 2 || d.rows < 2) bad("height field needs at least 2 x 2 samples");
            // Widened before multiplying, so large counts cannot overflow int.
            if (d.heights.size() != std::size_t(d.columns) * std::size_t(d.rows))
                bad("height field has " + std::to_string(d.heights.size()) + " heights for " +
                    std::to_string(d.columns) + " x " + std::to_string(d.rows) + " samples");
            if (!(d.cellSize.x > 0 && d.cellSize.y > 0)) bad("height field cell size must be positive");
            heights_ = d.heights;
            auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
            // The shape reads heights_ in place, so it is given the member and not the caller's
            // array. The 1 makes y the up axis.
            auto field = std::make_unique<btHeightfieldTerrainShape>(d.columns, d.rows, heights_.data(),
                                                                     *lo, *hi, 1, false);
            // Only the spacing is scaled. With 5 x 3 samples, cells of 2 x 1 and heights from 0 to
            // 6, the offset below is (4, 3, 1).
            field->setLocalScaling(btVector3(d.cellSize.x, 1, d.cellSize.y));
            // Bullet centres the field on its bounds; the collider's origin is sample 0.
            shapeOffset_ = {0.5f * float(d.columns - 1) * d.cellSize.x, 0.5f * (*lo + *hi),
                            0.5f * float(d.rows - 1) * d.cellSize.y};
            btShape_ = std::move(field);
            break;
        }
    }
    // Filters that only see shapes (a compound's children) find their collider through it.
    btShape_->setUserPointer(this);
}

// Defined here because the header only forward-declares the Bullet types its unique_ptrs delete.
// Members go in reverse order, so the shape is destroyed before the mesh and arrays it points
// into.
BulletCollider::~BulletCollider() = default;

// Bullet's triangle mesh and height field shapes are for static geometry. Kinematic bodies are
// refused as well; a null body passes.
void BulletCollider::checkBody(ColliderShape shape, const BulletBody* body) {
    if (body && (shape == ColliderShape::Mesh || shape == ColliderShape::HeightField))
        bad("mesh and height field colliders must be static (no body)");
}

void BulletCollider::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) world_.link(*this);
    else world_.unlink(*this, true);
}

// Once linked, the answer comes from the Bullet object, since the owner may have changed the
// setting in the meantime. A collider without an object of its own is a solid child of a body's
// compound, so not a trigger.
bool BulletCollider::trigger() const {
    if (!linked_) return settings_.isTrigger;
    return object_ && (object_->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Solid and trigger colliders can be held differently in the simulation, so a changed flag means
// linking anew.
void BulletCollider::refresh() {
    if (!linked_ || trigger() == settings_.isTrigger) return;
    world_.unlink(*this, false);
    world_.link(*this);
}

void BulletCollider::setLayer(int layer) {
    checkLayer(layer);
    if (layer == layer_) return;
    layer_ = layer;
    world_.refilter(*this);
}

void BulletCollider::setPose(Vec3 center, Quat rotation) {
    center_ = center;
    rotation_ = rotation.normalized();
    world_.place(*this);
}

void BulletCollider::setBody(BulletBody* body) {
    if (body == body_) return;
    checkBody(shape_, body);
    // The order matters: unlink still sees the old body, link the new one.
    world_.unlink(*this, false);
    body_ = body;
    world_.link(*this);
}

// The collider's own origin, without shapeOffset_: for a height field this is sample 0, not the
// middle.
Vec3 BulletCollider::worldPosition() const {
    return body_ ? body_->position() + body_->rotation() * center_ : center_;
}

Quat BulletCollider::worldRotation() const {
    return body_ ? (body_->rotation() * rotation_).normalized() : rotation_;
}

}  // namespace hv
