// Operations scheduled by name and routines: when they run, and what stops them.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineFixture.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace hv::test {
namespace {

using Frames = std::vector<std::uint64_t>;

// Compares whole entries, so the text must match an entry exactly, probe name included, as in
// "A.tick".
size_t count(const Journal& j, const std::string& entry) { return size_t(std::count(j.begin(), j.end(), entry)); }

// Loops without end, so it stops just when something outside ends it. The note comes before the
// wait, so the first tick is written during StartCoroutine itself. The probe is held by reference
// across the waits and has to outlive the routine.
Routine tickEveryFrame(TestProbe& p) {
    while (true) {
        p.note("tick");
        co_await NextFrame{};
    }
}

class Scheduling : public EngineFixture {};

TEST_F(Scheduling, DelayZeroFromAnUpdateRunsLaterInTheSameFrame) {
    TestProbe* a = spawn("A");
    spawn("B");
    // A updates before B, so a Ping that ran inside the Invoke call would land before B.Update.
    // The expected order puts it after both updates and before the first LateUpdate.
    a->hooks["Update"] = [a] { a->Invoke("Ping", 0); };
    // Drops what spawning noted. The Start entries still appear below because they run within the
    // frame.
    clearJournal();
    frames(1, 0.01);  // no physics step yet
    EXPECT_EQ(journal(), (Journal{"A.Start", "B.Start", "A.Update", "B.Update", "A.Ping", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Scheduling, DelayZeroFromInsideThePassRunsInTheNextFramesPass) {
    // Also when the game clock stands still: a pass only runs what was due when it began.
    for (float scale : {1.0f, 0.0f}) {
        Time::setTimeScale(scale);
        TestProbe* a = spawn("A");
        Frames pings;
        a->hooks["Ping"] = [a, &pings] {
            pings.push_back(Time::frameCount());
            // Schedules itself again from inside the pass, up to three pings. If the pass also
            // took work added while it runs, all three would land in one frame.
            if (pings.size() < 3) a->Invoke("Ping", 0);
        };
        a->Invoke("Ping", 0);
        // Read before any frame runs, so the Ping scheduled outside a frame is expected in f + 1
        // and its two successors in f + 2 and f + 3. The fourth frame shows that nothing follows.
        const std::uint64_t f = Time::frameCount();
        frames(4);
        EXPECT_EQ(pings, (Frames{f + 1, f + 2, f + 3})) << "time scale " << scale;
        // The hook holds a reference to this iteration's list, so the probe goes before the list
        // does and before the next scale is tried.
        world().Destroy(&a->gameObject());
        frames(1);
    }
}

struct DelayCase {
    float scale, delay;
    // Compared with Time::frameCount() directly, so the numbers count from the start of the test.
    // At scale 0.5 a frame adds 0.125 s of game time: a delay of 1 s is reached in frame 8 and 2 s
    // in frame 16.
    Frames expected;  // frames of 0.25 s in which the schedules of delay and 2 x delay run
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.delay << " s at time scale " << c.scale; }

class ScheduleDelays : public EngineFixture, public testing::WithParamInterface<DelayCase> {};

TEST_P(ScheduleDelays, RunWhenThatMuchGameTimeHasPassedEachOnItsOwn) {
    const DelayCase& c = GetParam();
    Time::setTimeScale(c.scale);
    TestProbe* a = spawn("A");
    Frames pings;
    a->hooks["Ping"] = [&pings] { pings.push_back(Time::frameCount()); };
    a->Invoke("Ping", c.delay);
    // A second schedule under the same name stands beside the first instead of replacing it, so
    // two pings are expected.
    a->Invoke("Ping", 2 * c.delay);
    EXPECT_TRUE(a->IsInvoking("Ping"));
    // Runs two frames past the last expected ping, for example 10 when it is due in frame 8, so
    // that a surplus ping would show in the list.
    frames(int(c.expected.back()) + 2, 0.25);
    EXPECT_EQ(pings, c.expected);
    EXPECT_FALSE(a->IsInvoking("Ping"));
}

// In the slowest case a frame adds 0.00025 s of game time, so 0.01 s takes 40 frames and 0.02 s
// takes 80.
INSTANTIATE_TEST_SUITE_P(Engine, ScheduleDelays,
                         testing::Values(DelayCase{1, 1, {4, 8}}, DelayCase{0.5f, 1, {8, 16}},
                                         DelayCase{0.001f, 0.01f, {40, 80}}));

TEST_F(Scheduling, AnUnknownOperationIsRefusedAtTheCallNamingTypeAndName) {
    TestProbe* a = spawn("A");
    try {
        a->Invoke("Jump", 1);
        // FAIL returns from the test, so the checks after the try block run just when the call has
        // thrown.
        FAIL() << "scheduling an unknown operation was accepted";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("TestProbe"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Jump"), std::string::npos) << e.what();
    }
    // The refused call must leave nothing pending under that name, even after a frame has run.
    frames(1);
    EXPECT_FALSE(a->IsInvoking("Jump"));
}

// What happens to a pending schedule (due at 0.5 s) and a routine ticking every frame; `undo`
// (when given) is run after four frames to show that a stopped routine stays stopped.
struct StopCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and are handed
    // the fixture and the probe instead.
    void (*act)(EngineFixture&, TestProbe&);
    void (*undo)(TestProbe&);
    // The first means exactly one Ping, the second at least one tick, both counted after the
    // journal is cleared.
    bool scheduleRuns, routineRuns;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class WhatStops : public EngineFixture, public testing::WithParamInterface<StopCase> {};

TEST_P(WhatStops, ScheduledWorkAndRoutines) {
    const StopCase& c = GetParam();
    TestProbe* a = spawn("A");
    a->Invoke("Ping", 0.5f);
    a->StartCoroutine(tickEveryFrame(*a));
    c.act(*this, *a);
    // This frame takes the clock to 0.25 s, short of the Ping's 0.5 s. Clearing afterwards removes
    // the tick from StartCoroutine, so just the ticks that follow the action are counted. The next
    // four frames reach 1.25 s and cover the due time.
    frames(1, 0.25);
    clearJournal();
    frames(4, 0.25);
    if (c.undo) {
        c.undo(*a);
        frames(2, 0.25);
    }
    EXPECT_EQ(count(journal(), "A.Ping"), c.scheduleRuns ? 1u : 0u);
    EXPECT_EQ(count(journal(), "A.tick") > 0, c.routineRuns);
}

// Disabling the behaviour stops neither kind of work. Deactivating the object or its parent ends
// the routine for good but lets the schedule run, and destroying the object ends both.
INSTANTIATE_TEST_SUITE_P(
    Engine, WhatStops,
    testing::Values(
        StopCase{"behaviour disabled", [](EngineFixture&, TestProbe& p) { p.setEnabled(false); }, nullptr, true, true},
        StopCase{"object deactivated", [](EngineFixture&, TestProbe& p) { p.gameObject().SetActive(false); },
                 [](TestProbe& p) { p.gameObject().SetActive(true); }, true, false},
        StopCase{"parent deactivated",
                 [](EngineFixture& f, TestProbe& p) {
                     // The probe is moved under P first, because the next line and the undo step
                     // both reach P through parent().
                     p.transform().SetParent(&f.world().CreateObject("P")->transform());
                     p.gameObject().parent()->SetActive(false);
                 },
                 [](TestProbe& p) { p.gameObject().parent()->SetActive(true); }, true, false},
        StopCase{"object destroyed", [](EngineFixture& f, TestProbe& p) { f.world().Destroy(&p.gameObject()); },
                 nullptr, false, false}));

// The wait is taken by value, so it lives in the coroutine's own frame while the routine is
// suspended. The probe is a reference and must still exist on resuming.
template <class Wait>
Routine resumeAfter(TestProbe& p, Wait wait) {
    co_await wait;
    p.note("resumed");
    p.value = int(Time::frameCount());
}

struct WaitCase {
    const char* name;
    float scale;
    Routine (*start)(TestProbe&);
    int resumeFrame;  // frames of 0.25 s; the routine starts in frame 1's update
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RoutineWaits : public EngineFixture, public testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheFrameTheWaitEnds) {
    const WaitCase& c = GetParam();
    Time::setTimeScale(c.scale);
    TestProbe* a = spawn("A");
    bool started = false;
    a->hooks["Update"] = [&] {
        // Update runs again in later frames, so the flag keeps this to one routine, started in
        // frame 1.
        if (started) return;
        started = true;
        a->StartCoroutine(c.start(*a));
    };
    // The three extra frames would reveal a second resume, which the count of exactly one rules
    // out.
    frames(c.resumeFrame + 3, 0.25);
    EXPECT_EQ(count(journal(), "A.resumed"), 1u);
    EXPECT_EQ(a->value, c.resumeFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineWaits,
    testing::Values(
        WaitCase{"next frame", 1, [](TestProbe& p) { return resumeAfter(p, NextFrame{}); }, 2},
        WaitCase{"game seconds", 1, [](TestProbe& p) { return resumeAfter(p, WaitForSeconds{0.5f}); }, 3},
        WaitCase{"game seconds at time scale 0.001", 0.001f,
                 [](TestProbe& p) { return resumeAfter(p, WaitForSeconds{0.01f}); }, 41},
        WaitCase{"real seconds at time scale 0.001", 0.001f,
                 [](TestProbe& p) { return resumeAfter(p, WaitForSecondsRealtime{0.5f}); }, 3},
        WaitCase{"until a condition holds", 1,
                 [](TestProbe& p) { return resumeAfter(p, WaitUntil{[] { return Time::frameCount() >= 5; }}); }, 5}));

Routine twoSteps(TestProbe& p) {
    p.note("routine", "begins");
    co_await WaitForSeconds{0.1f};
    p.note("routine", "ends");
}

TEST_F(Scheduling, ARoutineRunsAtOnceUpToItsFirstWait) {
    TestProbe* a = spawn("A");
    clearJournal();
    a->StartCoroutine(twoSteps(*a));
    // Checked before any frame has run, so the first note can come just from the StartCoroutine
    // call.
    EXPECT_EQ(journal(), (Journal{"A.routine begins"}));
    // Ten frames of 1/60 s make about 0.167 s, enough for the 0.1 s wait to end.
    frames(10);
    EXPECT_EQ(count(journal(), "A.routine ends"), 1u);
}

}  // namespace
}  // namespace hv::test
