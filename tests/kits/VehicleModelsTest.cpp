// The vehicles' models, as the game ships them: no two faces of different parts lie in one plane
// where they overlap, which would flicker (z-fighting) as the camera moves.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneLoader.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using hv::Vec3;

namespace {

// One flat face: its middle, its unit normal, its two half edges and how it looks.
struct Face {
    std::string part;
    Vec3 middle, normal, u, v;
    hv::Material look;
};

bool looksAlike(const hv::Material& a, const hv::Material& b) { return a.color == b.color && a.texture == b.texture; }

// The faces of a box part, the caps of a cylinder part (as the squares round them), and the
// flat faces of the other shapes.
void addFaces(const hv::MeshFilter& mesh, std::vector<Face>& out) {
    const hv::Transform& t = mesh.transform();
    const std::string part = mesh.gameObject().path();
    const auto* renderer = mesh.GetComponent<hv::MeshRenderer>();
    if (!renderer) return;
    auto add = [&](Vec3 centre, Vec3 du, Vec3 dv) {
        Vec3 m = t.TransformPoint(centre);
        Vec3 u = t.TransformPoint(centre + du) - m, v = t.TransformPoint(centre + dv) - m;
        Vec3 n = m - t.TransformPoint({});  // outwards from the part's middle
        if (n.length() < 1e-8f || cross(u, v).length() < 1e-8f) return;
        out.push_back({part, m, n.normalized(), u, v, renderer->material});
    };
    Vec3 h = mesh.size * 0.5f;
    if (mesh.shape == "box") {
        for (float s : {1.0f, -1.0f}) {
            add({s * h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z});
            add({0, s * h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});
            add({0, 0, s * h.z}, {h.x, 0, 0}, {0, h.y, 0});
        }
    } else if (mesh.shape == "cylinder") {
        for (float s : {1.0f, -1.0f}) add({0, s * h.y, 0}, {h.x, 0, 0}, {0, 0, h.x});
    } else {
        // Rounded and turned shapes: each triangle, bounded by a rectangle along one of its
        // edges (a ring such as a tyre's sidewall must not count as the disc round it).
        auto shaped = mesh.mesh();
        const auto& pos = shaped->positions;
        for (size_t k = 0; k + 2 < shaped->indices.size(); k += 3) {
            Vec3 a = t.TransformPoint(pos[shaped->indices[k]]), b = t.TransformPoint(pos[shaped->indices[k + 1]]),
                 c = t.TransformPoint(pos[shaped->indices[k + 2]]);
            Vec3 n = cross(b - a, c - a);
            if (n.length() < 1e-8f) continue;
            n = n.normalized();
            Vec3 u = (b - a).normalized(), v = cross(n, u);
            float lo[2] = {0, 0}, hi[2] = {0, 0};
            for (Vec3 q : {b, c}) {
                float cu = dot(q - a, u), cv = dot(q - a, v);
                lo[0] = std::min(lo[0], cu), hi[0] = std::max(hi[0], cu);
                lo[1] = std::min(lo[1], cv), hi[1] = std::max(hi[1], cv);
            }
            Vec3 middle = a + u * ((lo[0] + hi[0]) * 0.5f) + v * ((lo[1] + hi[1]) * 0.5f);
            out.push_back({part, middle, n, u * ((hi[0] - lo[0]) * 0.5f), v * ((hi[1] - lo[1]) * 0.5f), renderer->material});
        }
    }
}

// Whether two faces lie in one plane (within a few millimetres), face the same way and overlap
// with different looks (alike ones flush with each other show no seam).
bool overlapInOnePlane(const Face& a, const Face& b) {
    constexpr float kPlane = 0.004f, kOverlap = 0.001f;
    if (looksAlike(a.look, b.look)) return false;
    // Faces turned towards each other are a joint, hidden from outside; only faces turned the same
    // way fight over the same pixels.
    if (dot(a.normal, b.normal) < 1 - 1e-3f) return false;
    if (std::fabs(dot(b.middle - a.middle, a.normal)) > kPlane) return false;
    for (Vec3 axis : {a.u.normalized(), a.v.normalized()}) {
        auto reach = [&](const Face& f) { return std::fabs(dot(f.u, axis)) + std::fabs(dot(f.v, axis)); };
        float ma = dot(a.middle, axis), mb = dot(b.middle, axis);
        float lo = std::max(ma - reach(a), mb - reach(b)), hi = std::min(ma + reach(a), mb + reach(b));
        if (hi - lo <= kOverlap) return false;
    }
    return true;
}

// Whether a part shows when its vehicle does (alternatives such as a splash wheel are off).
bool shownWith(const hv::GameObject& part, const hv::GameObject& root) {
    for (const hv::GameObject* g = &part; g && g != &root; g = g->parent())
        if (!g->activeSelf()) return false;
    return true;
}

}  // namespace

TEST(VehicleModels, NoTwoPartsShareAFace) {
    hv::TemplateLibrary templates(HV_SOURCE_DIR "/assets/templates");
    const char* const vehicles[] = {"Vehicle1", "Vehicle2",   "Vehicle3",   "Vehicle4",   "Vehicle5",
                                    "Bus",      "CarCarrier", "CargoTruck", "PickupTruck", "Tanker",
                                    "Bike",     "Quad",       "Traffic1",   "Traffic2",   "Traffic3",
                                    "CarriedCar", "CarriedLimo", "CarriedQuad"};
    for (const char* name : vehicles) {
        SCOPED_TRACE(name);
        hv::GameObject& root = templates.get(name, "VehicleModelsTest");
        std::vector<Face> faces;
        for (const hv::MeshFilter* mesh : root.GetComponentsInChildren<hv::MeshFilter>(true))
            if (shownWith(mesh->gameObject(), root)) addFaces(*mesh, faces);
        ASSERT_GT(faces.size(), 20u);
        for (size_t i = 0; i < faces.size(); ++i)
            for (size_t j = i + 1; j < faces.size(); ++j)
                if (faces[i].part != faces[j].part && overlapInOnePlane(faces[i], faces[j]))
                    ADD_FAILURE() << faces[i].part << " and " << faces[j].part << " share a face at (" << faces[i].middle.x
                                  << ", " << faces[i].middle.y << ", " << faces[i].middle.z << ") facing (" << faces[i].normal.x
                                  << ", " << faces[i].normal.y << ", " << faces[i].normal.z << ")";
    }
}
