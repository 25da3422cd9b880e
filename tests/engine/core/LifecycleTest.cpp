// Lifecycle moments of behaviours and the order of one frame.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineFixture.h"
#include "engine/core/Routine.h"
#include "engine/render/MeshFilter.h"

namespace hv::test {
namespace {

// Notes the physics world's steps and contact messages in the probes' journal.
class JournalPhysics : public EngineSubsystem {
public:
    // std::to_string writes six decimals, so a step of 0.02 reads "physics.step 0.020000" in the
    // expected journal.
    void physicsStep(double dt) override { TestProbe::journal().push_back("physics.step " + std::to_string(dt)); }
    void afterPhysicsStep() override { TestProbe::journal().push_back("physics.contacts"); }
};

// The condition is true from the start, yet the routine still gives way at co_await: "begins" is
// noted inside StartCoroutine, and "resumes" comes later in the frame, after the updates. The
// probe is held by reference, so it must outlive the routine.
Routine noteAroundOneWait(TestProbe& p) {
    p.note("routine", "begins");
    co_await WaitUntil{[] { return true; }};
    p.note("routine", "resumes");
}

class FrameOrder : public EngineFixture {};

// A change of the application's focus reaches every enabled and active behaviour once, at the
// start of the next frame, before its updates; a behaviour disabled or inactive hears nothing.
TEST_F(FrameOrder, AFocusChangeIsToldOnceAtTheStartOfTheNextFrame) {
    spawn("A");
    TestProbe* off = spawn("Off");
    off->setEnabled(false);
    spawnInactive("Asleep");
    // Runs A's Start now, so that the journal read below begins with the focus message and not
    // with the first moments of a new behaviour.
    frames(1);
    clearJournal();
    engine->input().setFocus(false);
    // Feeding the change tells nobody yet; the message waits for the next frame.
    EXPECT_TRUE(journal().empty());
    frames(1);
    Journal seen = journal("A");
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "A.OnApplicationFocus false");
    // The exact count is asked of Update, which runs once a frame; the number of FixedUpdates
    // depends on how long the frame is.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "A.Update"), 1);
    EXPECT_TRUE(journal("Off").empty());
    EXPECT_TRUE(journal("Asleep").empty());
    EXPECT_FALSE(engine->input().hasFocus());
    // No change, no message; the same value again is no change either.
    clearJournal();
    engine->input().setFocus(false);
    frames(2);
    for (const auto& e : journal()) EXPECT_EQ(e.find("OnApplicationFocus"), std::string::npos) << e;
    clearJournal();
    engine->input().setFocus(true);
    frames(1);
    EXPECT_EQ(journal("A")[0], "A.OnApplicationFocus true");
}

// Hooks in one phase start work that has to show up in another: Start schedules an operation and a
// routine, the first physics step wakes B, and the late update asks for a destroy and a scene
// load. The journal then shows where each of them lands.
TEST_F(FrameOrder, OneFrameRunsItsPhasesInOrder) {
    JournalPhysics physics;
    engine->attach(&physics);
    engine->setEventSystem([this] {
        TestProbe::journal().push_back(engine->input().keyDownNow(KeyCode::Space) ? "input space" : "input none");
    });
    engine->setRenderer([] { TestProbe::journal().push_back("draw"); });
    TestProbe* a = spawn("A");
    TestProbe* b = spawnInactive("B");
    // Even with a delay of 0, Ping does not run inside Start: it waits for the scheduled
    // operations after the updates. The routine, in contrast, runs up to its first wait at once.
    a->hooks["Start"] = [a] {
        a->Invoke("Ping", 0);
        a->StartCoroutine(noteAroundOneWait(*a));
    };
    // Runs in both physics steps, but B wakes in the first; activating an active object again adds
    // no line.
    a->hooks["FixedUpdate"] = [b] { b->gameObject().SetActive(true); };
    // Both requests wait for the end of the frame, so B still gets its LateUpdate and the frame is
    // still drawn. B goes first, then the load removes A and wakes Next.
    a->hooks["LateUpdate"] = [this, b] {
        world().Destroy(&b->gameObject());
        SceneManager::LoadScene("Order");
    };
    engine->input().keyDown(KeyCode::Space);
    // Drops A's Awake and OnEnable, which ran while it was spawned, so the journal starts with the
    // frame itself.
    clearJournal();

    engine->frame(0.04);  // two physics steps are due

    // Pending starts run before each physics step, not once a frame: B wakes during the first
    // step, misses that FixedUpdate, and starts just ahead of the second. Its OnDisable and
    // OnDestroy come after the draw.
    EXPECT_EQ(journal(), (Journal{
                             "input space",                                      // 1
                             "A.Start", "A.routine begins",                      // 2
                             "A.FixedUpdate", "B.Awake", "B.OnEnable",           // 3, first step
                             "physics.step 0.020000", "physics.contacts",        //
                             "B.Start", "A.FixedUpdate", "B.FixedUpdate",        // 3, second step
                             "physics.step 0.020000", "physics.contacts",        //
                             "A.Update", "B.Update",                             // 4
                             "A.Ping", "A.routine resumes",                      // 5
                             "A.LateUpdate", "B.LateUpdate",                     // 6
                             "draw",                                             // 7
                             "B.OnDisable", "B.OnDestroy",                       // 8: destroyed,
                             "A.OnDisable", "A.OnDestroy", "Next.Awake", "Next.OnEnable",  // then the load
                         }));
    // The physics object lives on this function's stack while the engine belongs to the fixture,
    // so it has to be detached before the function returns.
    engine->detach(&physics);
}

// Behaviours that do nothing per frame (meshes, most components of a big world) are left out of
// the per-frame moments once found empty; those that have them still get every one, in order,
// as behaviours come and go round them.
TEST_F(FrameOrder, PerFrameMomentsReachEveryBehaviourThatHasThemAsOthersComeAndGo) {
    std::vector<GameObject*> plain;
    std::vector<TestProbe*> probes;
    for (int i = 0; i < 4; ++i) {
        plain.push_back(world().CreateObject("Mesh" + std::to_string(i)));
        plain.back()->AddComponent<MeshFilter>();
        probes.push_back(spawn("P" + std::to_string(i)));
    }
    // Keeps the per-frame moments and drops Start, Awake and the rest. The dot matters: ".Update"
    // does not match the end of "P0.FixedUpdate".
    auto updates = [] {
        Journal out;
        for (const std::string& line : TestProbe::journal())
            if (line.ends_with(".Update") || line.ends_with(".FixedUpdate") || line.ends_with(".LateUpdate"))
                out.push_back(line);
        return out;
    };
    // Lets the starts pass and gives the engine frames in which to find the mesh filters empty;
    // the frame after these is the one compared.
    frames(2, 0.02);
    clearJournal();
    frames(1, 0.02);
    EXPECT_EQ(updates(), (Journal{"P0.FixedUpdate", "P1.FixedUpdate", "P2.FixedUpdate", "P3.FixedUpdate", "P0.Update",
                                  "P1.Update", "P2.Update", "P3.Update", "P0.LateUpdate", "P1.LateUpdate",
                                  "P2.LateUpdate", "P3.LateUpdate"}));
    // Gaps closed after the frame, a newcomer and an object that did nothing given a probe.
    world().Destroy(plain[0]);
    world().Destroy(&probes[1]->gameObject());
    // Adds a behaviour while the updates are being run through, at the same time as two objects
    // wait to be destroyed.
    probes[0]->hooks["Update"] = [this] { spawn("New"); };
    frames(1, 0.02);
    // Without this the next frame would spawn a second New.
    probes[0]->hooks.erase("Update");
    plain[2]->AddComponent<TestProbe>();
    clearJournal();
    frames(1, 0.02);
    Journal got = updates();
    Journal want;
    // The order is that in which the probes were added, not that of the scene: Mesh2 is older than
    // P2, but its probe came last. Three moments of five probes make 15 lines.
    for (const char* moment : {".FixedUpdate", ".Update", ".LateUpdate"})
        for (const char* who : {"P0", "P2", "P3", "New", "Mesh2"}) want.push_back(std::string(who) + moment);
    EXPECT_EQ(got, want);
}

// Each script runs frames of 0.02 s: one physics step a frame.
struct LifeCase {
    const char* name;
    // A plain function pointer, so the scripts in the table can capture nothing and reach the
    // engine through the fixture they are given.
    void (*script)(EngineFixture&);
    Journal expected;
};
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

void step(EngineFixture& f, int n = 1) { f.frames(n, 0.02); }

// A script that does not clear the journal has its spawning in the expected lines too, which is
// why some lists begin with Awake and others with Start.
const LifeCase kLifeCases[] = {
    {"a whole life in order",
     [](EngineFixture& f) {
         TestProbe* a = f.spawn("A");
         step(f);
         a->gameObject().SetActive(false);
         // Already disabled by the deactivation, A gets just OnDestroy here, without a second
         // OnDisable or another update.
         f.world().Destroy(&a->gameObject());
         step(f);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
    {"awake runs for a disabled behaviour; enable and start wait for it to be enabled",
     [](EngineFixture& f) {
         TestProbe* a = f.spawnInactive("A");
         a->setEnabled(false);
         a->gameObject().SetActive(true);
         // Two whole frames pass without a line, since neither OnEnable nor Start may come before
         // the behaviour is enabled.
         step(f, 2);
         a->setEnabled(true);
         step(f);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
    {"a behaviour deactivated before its start gets it when next active",
     [](EngineFixture& f) {
         TestProbe* a = f.spawn("A");
         a->gameObject().SetActive(false);
         // The start is still pending but A is inactive, so this frame adds nothing; the start is
         // kept, not lost.
         step(f);
         a->gameObject().SetActive(true);
         step(f);
     },
     {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
    {"activated in an update: awake and enable at once, start before the late updates",
     [](EngineFixture& f) {
         TestProbe* a = f.spawn("A");
         TestProbe* b = f.spawnInactive("B");
         // A probe notes its line before it runs its hook, hence "A.Update" ahead of "B.Awake". B
         // has missed this frame's updates but not its late updates.
         a->hooks["Update"] = [b] { b->gameObject().SetActive(true); };
         f.clearJournal();
         step(f);
     },
     {"A.Start", "A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "B.Start", "A.LateUpdate", "B.LateUpdate"}},
    {"activated in a late update: start at the next frame's first pending starts",
     [](EngineFixture& f) {
         TestProbe* a = f.spawn("A");
         TestProbe* b = f.spawnInactive("B");
         a->hooks["LateUpdate"] = [b] { b->gameObject().SetActive(true); };
         f.clearJournal();
         step(f, 2);
     },
     {"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "B.Awake", "B.OnEnable",  //
      "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},
    {"deactivating an ancestor disables the descendants; awake does not run again",
     [](EngineFixture& f) {
         TestProbe* p = f.spawn("P");
         f.spawn("C", &p->gameObject());
         // Both ways the parent comes before its child. No frame is run, so no Start appears.
         p->gameObject().SetActive(false);
         p->gameObject().SetActive(true);
     },
     {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable"}},
    {"a behaviour enabled from an earlier one's awake is woken before it is enabled",
     [](EngineFixture& f) {
         TestProbe* x = f.spawnInactive("O");
         x->label = "X";
         auto* y = x->gameObject().AddComponent<TestProbe>();
         y->label = "Y";
         y->setEnabled(false);
         // Y is enabled before its own turn to wake has come. Its OnEnable must hold back until
         // Y.Awake has run, and must then come once.
         x->hooks["Awake"] = [y] { y->setEnabled(true); };
         x->gameObject().SetActive(true);
     },
     {"X.Awake", "X.OnEnable", "Y.Awake", "Y.OnEnable"}},
    {"an object destroyed from another's destroy gets its own callbacks",
     [](EngineFixture& f) {
         TestProbe* a = f.spawn("A");
         TestProbe* b = f.spawn("B");
         b->hooks["OnDestroy"] = [&f, a] { f.world().Destroy(&a->gameObject()); };
         f.world().Destroy(&b->gameObject());
         f.clearJournal();
         // A goes at the end of the same frame as B. Had its destroy waited for the second frame,
         // another round of A's updates would stand before A.OnDisable.
         step(f, 2);
     },
     {"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
      "B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"}},
    {"a parent destroyed from its child's destroy gets its own callbacks",
     [](EngineFixture& f) {
         TestProbe* p = f.spawn("P");
         TestProbe* c = f.spawn("C", &p->gameObject());
         // The child is already being destroyed when its parent is asked for, so going through the
         // parent's tree must not give C its callbacks twice.
         c->hooks["OnDestroy"] = [&f, p] { f.world().Destroy(&p->gameObject()); };
         f.world().Destroy(&c->gameObject());
         f.clearJournal();
         step(f, 2);
     },
     {"P.Start", "C.Start", "P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",
      "C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"}},
};

class LifecycleRules : public EngineFixture, public testing::WithParamInterface<LifeCase> {};

TEST_P(LifecycleRules, MomentsRunInTheirOrder) {
    GetParam().script(*this);
    EXPECT_EQ(journal(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, LifecycleRules, testing::ValuesIn(kLifeCases));

}  // namespace
}  // namespace hv::test
