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

// The faces of a box part, and the caps of a cylinder part (as the squares round them).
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
                    ADD_FAILURE() << faces[i].part << " and " << faces[j].part << " share a face";
    }
}
