#include <gtest/gtest.h>

#include <vector>

#include "kits/Skidmarks.h"

using hv::Skidmarks;
using hv::Vec3;

namespace {

Vec3 at(float z) { return {0, 0, z}; }
const Vec3 kUp{0, 1, 0};

TEST(Skidmarks, IntensityEdges) {
    struct Case {
        float intensity;
        int answer;       // index returned
        float stored;     // intensity kept
    } cases[] = {
        {-0.01f, -1, 0}, {-5, -1, 0}, {0, 0, 0}, {0.9f, 0, 0.9f}, {1, 0, 1}, {1.0001f, 0, 1}, {7.5f, 0, 1},
    };
    for (const Case& c : cases) {
        Skidmarks s;
        int got = s.AddSkidMark(at(0), kUp, c.intensity, -1);
        EXPECT_EQ(got, c.answer) << c.intensity;
        EXPECT_EQ(s.segmentCount(), c.answer < 0 ? 0 : 1) << c.intensity;
        if (c.answer >= 0) {
            EXPECT_FLOAT_EQ(s.segments()[0].intensity, c.stored) << c.intensity;
        }
    }
}

TEST(Skidmarks, NegativeIntensityLeavesTheStripAlone) {
    Skidmarks s;
    int a = s.AddSkidMark(at(0), kUp, 0.5f, -1);
    EXPECT_EQ(s.AddSkidMark(at(1), kUp, -1, a), -1);
    int b = s.AddSkidMark(at(1), kUp, 0.5f, a);
    EXPECT_EQ(b, 1);  // the refused segment took no slot
    EXPECT_TRUE(s.joined(b));
    EXPECT_EQ(s.segmentCount(), 2);
}

TEST(Skidmarks, MinusOneStartsAStripAndIndicesJoinIt) {
    Skidmarks s;
    int a = s.AddSkidMark(at(0), kUp, 1, -1);
    int b = s.AddSkidMark(at(1), kUp, 1, a);
    int c = s.AddSkidMark(at(2), kUp, 1, b);
    int d = s.AddSkidMark(at(10), kUp, 1, -1);  // a second strip
    int e = s.AddSkidMark(at(11), kUp, 1, d);
    EXPECT_EQ((std::vector<int>{a, b, c, d, e}), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(s.joined(a));
    EXPECT_TRUE(s.joined(c));
    EXPECT_FALSE(s.joined(d));
    EXPECT_EQ(s.segments()[static_cast<size_t>(c)].previous, b);

    std::vector<hv::Strip> strips;
    s.fillStrips(strips);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].points.size(), 3u);
    EXPECT_EQ(strips[1].points.size(), 2u);
    // Edges lie across the direction of travel, markWidth apart, lifted off the ground.
    const hv::StripPoint& p = strips[0].points[1];
    EXPECT_NEAR(hv::distance(p.left, p.right), s.markWidth, 1e-4f);
    EXPECT_NEAR(p.left.z, 1, 1e-4f);
    EXPECT_NEAR(p.left.y, s.groundOffset, 1e-4f);
}

TEST(Skidmarks, OutOfRangePreviousStartsAStrip) {
    Skidmarks s;
    s.maxMarks = 8;
    for (int previous : {-7, 8, 1000, 3}) {  // 3: a slot never used yet
        int i = s.AddSkidMark(at(0), kUp, 1, previous);
        EXPECT_GE(i, 0);
        EXPECT_FALSE(s.joined(i)) << previous;
    }
}

TEST(Skidmarks, RingWrapsOverTheOldestSegments) {
    Skidmarks s;
    s.maxMarks = 4;
    std::vector<int> got;
    int last = -1;
    for (int i = 0; i < 6; ++i) got.push_back(last = s.AddSkidMark(at(float(i)), kUp, 1, last));
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(s.segmentCount(), 4);
    // Segment 2 followed the segment at slot 1, which has been written over since: not joined.
    EXPECT_FALSE(s.joined(2));
    EXPECT_TRUE(s.joined(3));
    EXPECT_TRUE(s.joined(0));  // joined to slot 3 across the wrap
    std::vector<hv::Strip> strips;
    s.fillStrips(strips);
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].points.size(), 4u);  // the four newest: z = 2, 3, 4, 5
    EXPECT_NEAR(strips[0].points.front().left.z, 2, 1e-4f);
    EXPECT_NEAR(strips[0].points.back().left.z, 5, 1e-4f);
}

TEST(Skidmarks, JoiningTheSlotBeingReusedStartsAStrip) {
    Skidmarks s;
    s.maxMarks = 2;
    int a = s.AddSkidMark(at(0), kUp, 1, -1);
    s.AddSkidMark(at(1), kUp, 1, a);
    // The next slot is a's own: a is gone by the time the new segment is written.
    int c = s.AddSkidMark(at(2), kUp, 1, a);
    EXPECT_EQ(c, a);
    EXPECT_FALSE(s.joined(c));
}

}  // namespace
