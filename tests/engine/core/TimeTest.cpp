// The game clock, physics steps and the frame deltas under the time scales the game uses.

#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"
#include "engine/core/Time.h"

namespace hv::test {
namespace {

// What each kind of callback read from Time.
struct Readings {
    // The first two are filled once per Update and fixed once per FixedUpdate, while contacts gets
    // one entry after each physics step.
    std::vector<float> update, unscaled, fixed, contacts;
    std::vector<std::uint64_t> stepFrames;
};

// Attached to the engine to read Time right after a physics step. It keeps a reference, so the
// Readings must outlive it.
class ReadingPhysics : public EngineSubsystem {
public:
    explicit ReadingPhysics(Readings& r) : r_(r) {}
    void physicsStep(double) override {}
    void afterPhysicsStep() override { r_.contacts.push_back(Time::deltaTime()); }

private:
    Readings& r_;
};

// The hooks keep a reference to the readings, which must therefore stay alive while frames run.
void read(TestProbe& p, Readings& r) {
    p.hooks["Update"] = [&r] {
        r.update.push_back(Time::deltaTime());
        r.unscaled.push_back(Time::unscaledDeltaTime());
    };
    p.hooks["FixedUpdate"] = [&r] {
        r.fixed.push_back(Time::deltaTime());
        r.stepFrames.push_back(Time::frameCount());
    };
}

struct ScaleCase {
    float scale;
    int frames;         // of 1/60 s
    size_t steps;       // physics steps in that time
    // At scale 1 a frame adds about 0.0167 s, short of the 0.02 s step, so the first step comes in
    // frame 2. At 0.001 it takes 20 s of real time, which is frame 1200.
    std::uint64_t firstStepFrame;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "time scale " << c.scale; }

class TimeScales : public EngineFixture, public testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScales, ClockStepsAndDeltasFollowTheScale) {
    const ScaleCase c = GetParam();
    Readings r;
    ReadingPhysics physics(r);
    engine->attach(&physics);
    read(*spawn("A"), r);
    Time::setTimeScale(c.scale);

    frames(c.frames);

    const double real = c.frames * kFrame;
    EXPECT_NEAR(Time::realtimeSinceStartup(), real, 1e-3);
    // The tolerance shrinks with the expected time. At scale 0.0001 the clock reaches just 0.02 s,
    // where a fixed 1e-3 would hide an error of several percent.
    EXPECT_NEAR(Time::time(), real * c.scale, real * c.scale * 1e-5);
    EXPECT_EQ(Time::frameCount(), std::uint64_t(c.frames));
    // Asserted, not just expected, because front() on an empty list below would be undefined.
    ASSERT_EQ(r.stepFrames.size(), c.steps);
    EXPECT_EQ(r.stepFrames.front(), c.firstStepFrame);
    EXPECT_NEAR(Time::fixedTime(), c.steps * 0.02, 1e-6);
    for (float d : r.update) ASSERT_FLOAT_EQ(d, float(kFrame * c.scale));
    for (float d : r.unscaled) ASSERT_FLOAT_EQ(d, float(kFrame));
    // A FixedUpdate reads the step length from deltaTime() whatever the time scale, and so does
    // the callback after the step.
    for (float d : r.fixed) ASSERT_FLOAT_EQ(d, 0.02f);
    for (float d : r.contacts) ASSERT_FLOAT_EQ(d, 0.02f);
    EXPECT_EQ(r.contacts.size(), c.steps);
    // The engine was given the address of a local, so it is detached before that local goes out of
    // scope.
    engine->detach(&physics);
}

// At 0.001 (the pause) a step comes about every 20 s of real time, at 0.0001 every 200 s.
INSTANTIATE_TEST_SUITE_P(Engine, TimeScales,
                         testing::Values(ScaleCase{1, 60, 50, 2}, ScaleCase{0.001f, 2400, 2, 1200},
                                         ScaleCase{0.0001f, 12000, 1, 12000}));

class LongFrame : public EngineFixture, public testing::WithParamInterface<float> {};

TEST_P(LongFrame, IsCappedAtAThirdOfASecondBeforeScaling) {
    const float scale = GetParam();
    Readings r;
    read(*spawn("A"), r);
    Time::setTimeScale(scale);

    engine->frame(1.0);

    const double game = scale / 3.0;
    EXPECT_NEAR(Time::time(), game, 1e-6);
    // The cap holds for both deltas and the game clock, but the real-time clock still advances by
    // the whole second.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-6);
    ASSERT_EQ(r.update.size(), 1u);
    EXPECT_FLOAT_EQ(r.update[0], float(game));
    EXPECT_FLOAT_EQ(r.unscaled[0], 1.0f / 3);
    // The cast drops the unfinished step: 0.333 s holds 16 whole steps at scale 1, and 0.167 s
    // holds 8 at scale 0.5.
    EXPECT_EQ(r.fixed.size(), size_t(game / 0.02));
}

INSTANTIATE_TEST_SUITE_P(Engine, LongFrame, testing::Values(1.0f, 0.5f));

}  // namespace
}  // namespace hv::test
