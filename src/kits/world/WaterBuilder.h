#pragma once
// A water surface tagged "Water": a rectangle of `size` centred on the object, or a river along
// control points (their y is the water level) `width` wide. Under the surface a trigger volume
// `depth` deep (also tagged "Water") tells what drove in, and a solid bed at the bottom (tagged
// "Water" too, so wheels resting on it know they are in water) keeps everything from sinking
// through. A river's fords (points on it) have neither: over `fordWidth` metres along the river
// there the water is only drawn, so vehicles drive through it.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "kits/world/WorldBuilder.h"

namespace hv {

class WaterBuilder : public WorldBuilder {
    HV_TYPE(WaterBuilder)
public:
    static constexpr const char* kTag = "Water";

    Vec2 size{50, 50};
    std::vector<Vec3> points;  // instead of the rectangle: a river through these points
    float width = 12;
    float depth = 2;
    bool solidBed = true;
    Color color{0.16f, 0.36f, 0.52f, 0.78f};  // below 1 alpha: drawn see-through
    float step = 4;                             // metres between cross-sections of a river
    std::vector<Vec3> fords;
    float fordWidth = 12;

protected:
    void check(const FieldCheck& c) const override;
    void build(WorldChunks& chunks, GameObject& root) override;

private:
    void buildRectangle(WorldChunks& chunks) const;
    void buildRiver(WorldChunks& chunks) const;
};

}  // namespace hv
