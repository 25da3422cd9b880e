/*
 * Builds one fixed scene in code: a camera, five draw items, a light, a sky and fog. testScene
 * puts it together from two small helpers, one turning a pair of points into a camera, the other a
 * mesh with its place, colour and scale into a draw item. The meshes are made on the first call
 * and shared by pointer as const data, so a caller may change the scene it gets without affecting
 * later ones.
 */
#pragma once
// The small scene the window tests and the probe draw: ground, coloured boxes, a sphere, sky.

#include <memory>

#include "engine/render/MeshFactory.h"
#include "engine/window/RenderScene.h"

namespace hv::test {

inline constexpr int kWidth = 1280, kHeight = 720;
inline constexpr Color kRed{0.9f, 0.1f, 0.1f, 1}, kBlue{0.15f, 0.25f, 0.9f, 1}, kGreen{0.15f, 0.8f, 0.2f, 1},
    kYellow{0.95f, 0.85f, 0.15f, 1}, kGround{0.55f, 0.62f, 0.45f, 1};

inline RenderCamera lookingAt(Vec3 from, Vec3 to) {
    RenderCamera c;
    c.position = from;
    // The two points must differ, or there is no direction to look in.
    c.rotation = Quat::lookRotation(to - from);
    return c;
}

inline DrawItem item(std::shared_ptr<const MeshData> mesh, Vec3 position, Color color, Vec3 scale = Vec3::one()) {
    DrawItem d;
    d.meshData = std::move(mesh);
    d.world = Mat4::trs(position, Quat::identity(), scale);
    d.material.color = color;
    return d;
}

inline RenderScene testScene() {
    static const auto box = std::make_shared<const MeshData>(MeshFactory::box());
    static const auto sphere = std::make_shared<const MeshData>(MeshFactory::sphere(0.8f));
    static const auto ground = std::make_shared<const MeshData>(MeshFactory::plane({200, 200}, 4));
    RenderScene s;
    s.cameras.push_back(lookingAt({0, 3, -10}, {0, 1, 0}));
    DrawItem g = item(ground, {0, 0, 0}, kGround);
    g.material.texture = "checker";
    g.material.textureScale = {40, 40};
    g.castShadows = false;
    s.items.push_back(g);
    // Each box's centre height is half its scale (2 and 1, 1.5 and 0.75), which rests a unit box
    // on the ground.
    s.items.push_back(item(box, {0, 1, 0}, kRed, {2, 2, 2}));
    s.items.push_back(item(box, {-4, 0.75f, 2}, kBlue, {1.5f, 1.5f, 1.5f}));
    s.items.push_back(item(box, {4, 0.75f, 2}, kGreen, {1.5f, 1.5f, 1.5f}));
    s.items.push_back(item(sphere, {-2.5f, 0.8f, -4}, kYellow));
    s.light.direction = {0.5f, -1, 0.6f};
    s.sky = {{0.2f, 0.4f, 0.85f, 1}, {0.75f, 0.85f, 0.95f, 1}};
    // Takes the horizon colour from the sky, so the sky has to be set first.
    s.fog = {FogMode::Linear, s.sky.horizon, 60, 300, 0.01f};
    return s;
}

}  // namespace hv::test
