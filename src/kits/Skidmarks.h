#pragma once
// The scene's skid marks: a fixed ring of segments, each joined to the previous segment of its
// strip; once the ring is full the oldest segments are reused. Wheels add segments every
// physics step; the windowed renderer draws the strips.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/StripSource.h"

namespace hv {

class Skidmarks : public StripSource {
    HV_TYPE(Skidmarks)
public:
    struct Segment {
        Vec3 position;       // on the ground, lifted by groundOffset
        Vec3 normal;
        Vec3 left, right;    // edges of the mark at this segment
        float intensity = 0;
        int previous = -1;   // index of the segment before it in its strip, or -1
        std::uint32_t previousSerial = 0;
        std::uint32_t serial = 0;  // 0: slot never used
    };

    int maxMarks = 1024;      // segments in the ring
    float markWidth = 0.28f;  // metres
    float groundOffset = 0.02f;
    Color color{0.05f, 0.05f, 0.05f, 1};

    void Awake() override;
    // Adds a segment at a world point with the surface normal there; intensity is capped at 1 and
    // a negative one adds nothing (answer -1). previous is the index that the last call for the
    // same strip returned, or -1 to start a strip. Answers the new segment's index.
    int AddSkidMark(Vec3 position, Vec3 normal, float intensity, int previous);
    void Clear();

    const std::vector<Segment>& segments() const { return segments_; }
    int segmentCount() const { return used_; }
    // The segment that joins to `index`, if the one it names is still there.
    bool joined(int index) const;

    void fillStrips(std::vector<Strip>& out) const override;

private:
    void ensureRing();
    std::vector<Segment> segments_;
    int next_ = 0;
    int used_ = 0;
    std::uint32_t serial_ = 0;
};

}  // namespace hv
