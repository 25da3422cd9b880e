// The animator: keys sampled at and between their times, looping, the state machine's bool,
// trigger and float transitions, events once per pass at any time scale, a switched-off animator
// holding its pose, and the scene files it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/animation/Animator.h"
#include "engine/core/SceneLoader.h"
#include "support/EngineFixture.h"

namespace hv::test {
namespace {

// A scene of one object "Walker" with a child "Kid", an Animator with `controller` and a probe
// (events call its Ping and SetValue).
std::string walkerScene(const std::string& controller, const std::string& animatorFields = "") {
    return R"({"objects": [{"name": "Walker", "components": [{"type": "TestProbe"}, {"type": "Animator", )" +
           animatorFields + R"("controller": )" + controller + R"(}], "children": [{"name": "Kid"}]}]})";
}

class Animation : public EngineFixture {
public:
    // Builds the scene text and wakes it; the walker's animator.
    Animator* build(const std::string& text) {
        SceneLoader loader(engine->scenes().templates());
        world().adoptRoots(loader.loadSceneText(text, "inline.json"));
        GameObject* walker = GameObject::Find("Walker");
        return walker ? walker->GetComponent<Animator>() : nullptr;
    }
    Transform& walker() { return GameObject::Find("Walker")->transform(); }
    Transform& kid() { return GameObject::Find("Walker/Kid")->transform(); }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& e : engine->log().entries())
            if (e.level == LogLevel::Warning) out.push_back(e.text);
        return out;
    }
    // Runs frames of at most 0.25 s until `now` reaches `time`.
    void runUntil(double& now, double time) {
        while (now + 1e-9 < time) {
            double step = std::min(0.25, time - now);
            frames(1, step);
            now += step;
        }
    }
    long count(const std::string& entry) const {
        auto j = journal();
        return std::count(j.begin(), j.end(), entry);
    }
};

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// Position from (0,0,0) to (2,0,0) in 1 s, then up to (2,4,0) at 3 s; a quarter turn of yaw in
// the first second; the child's x scale from 1 to 3 over 2 s.
const char* kMover = R"({"clips": [{"name": "Move", "tracks": [
    {"position": [[0, 0, 0, 0], [1, 2, 0, 0], [3, 2, 4, 0]], "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]},
    {"path": "Kid", "scale": [[0, 1, 1, 1], [2, 3, 1, 1]]}]}],
  "states": [{"name": "Move", "clip": "Move"}]})";

TEST_F(Animation, KeysAreMetAtTheirTimesAndInterpolatedBetween) {
    build(walkerScene(kMover));
    struct Row {
        double time;
        Vec3 position, forward;
        float kidScale;
    };
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        {0.25, {0.5f, 0, 0}, {std::sin(22.5f * kDeg2Rad), 0, std::cos(22.5f * kDeg2Rad)}, 1.25f},
        {0.5, {1, 0, 0}, {h, 0, h}, 1.5f},
        {1.0, {2, 0, 0}, {1, 0, 0}, 2},
        {2.0, {2, 2, 0}, {1, 0, 0}, 3},
        {3.0, {2, 4, 0}, {1, 0, 0}, 3},
        {3.5, {2, 4, 0}, {1, 0, 0}, 3},  // held on the last key
    };
    double now = 0;
    for (const Row& r : rows) {
        runUntil(now, r.time);
        std::string at = "at " + std::to_string(r.time) + " s";
        expectNear(walker().localPosition(), r.position, at);
        expectNear(walker().forward(), r.forward, at);
        EXPECT_NEAR(kid().localScale().x, r.kidScale, 1e-3f) << at;
        EXPECT_NEAR(kid().localScale().y, 1, 1e-6f) << at;
    }
}

TEST_F(Animation, ALoopingClipWrapsAndTheClipAndAnimatorSpeedsScaleTime) {
    // 1 s loop along x; the clip plays at speed 2 and the animator at 0.5: clip time = game time.
    Animator* a = build(walkerScene(R"({"clips": [{"name": "Slide", "loop": true, "speed": 2,
        "tracks": [{"position": [[0, 0, 0, 0], [1, 4, 0, 0]]}]}], "states": [{"name": "Slide", "clip": "Slide"}]})",
                                    R"("speed": 0.5, )"));
    const std::pair<double, float> rows[] = {{0.25, 1}, {0.75, 3}, {1.25, 1}, {2.5, 2}, {3.0, 0}};
    double now = 0;
    for (auto [time, x] : rows) {
        runUntil(now, time);
        EXPECT_NEAR(walker().localPosition().x, x, 1e-3f) << "at " << time << " s";
    }
    EXPECT_NEAR(a->stateTime(), 3.0, 1e-6);
}

// The passenger's controller: bool "walk" moves between Idle and Walk, trigger "stop" sits down
// from any state, trigger "wave" plays Wave once from Idle, float "pace" above 2 runs.
const char* kPassenger = R"({
  "parameters": [{"name": "walk", "type": "bool"}, {"name": "stop", "type": "trigger"},
                 {"name": "wave", "type": "trigger"}, {"name": "pace", "type": "float", "value": 1}],
  "clips": [
    {"name": "Idle", "loop": true, "tracks": [{"position": [[0, 0, 1, 0], [2, 0, 1, 0]]}]},
    {"name": "Walk", "loop": true, "tracks": [{"path": "Kid", "rotation": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0, 0]]}]},
    {"name": "Wave", "tracks": [{"path": "Kid", "rotation": [[0, 0, 0, 0], [0.5, 0, 0, 90]]}]},
    {"name": "Sit", "tracks": [{"position": [[0, 0, 1, 0], [0.5, 0, 0.5, 0]]}]}],
  "states": [
    {"name": "Idle", "clip": "Idle", "transitions": [
      {"to": "Walk", "when": [{"bool": "walk", "equals": true}]},
      {"to": "Wave", "when": [{"trigger": "wave"}]}]},
    {"name": "Walk", "clip": "Walk", "transitions": [
      {"to": "Idle", "when": [{"bool": "walk", "equals": false}]},
      {"to": "Run", "when": [{"float": "pace", "greater": 2}]}]},
    {"name": "Run", "clip": "Walk", "transitions": [{"to": "Walk", "when": [{"float": "pace", "less": 2}]}]},
    {"name": "Wave", "clip": "Wave", "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Sit", "clip": "Sit"}],
  "anyState": [{"to": "Sit", "when": [{"trigger": "stop"}]}],
  "entry": "Idle"})";

TEST_F(Animation, BoolTriggerAndFloatParametersMoveTheStateMachine) {
    Animator* a = build(walkerScene(kPassenger));
    struct Step {
        const char* does;
        std::function<void(Animator&)> act;
        double seconds;
        const char* state;
    };
    const Step steps[] = {
        {"nothing", [](Animator&) {}, 0.1, "Idle"},
        {"walk on", [](Animator& x) { x.SetBool("walk", true); }, 0.1, "Walk"},
        {"faster", [](Animator& x) { x.SetFloat("pace", 3); }, 0.1, "Run"},
        {"slower", [](Animator& x) { x.SetFloat("pace", 1); }, 0.1, "Walk"},
        {"walk off", [](Animator& x) { x.SetBool("walk", false); }, 0.1, "Idle"},
        // Two sets before a frame are still one trigger: Wave plays once and returns to Idle.
        {"wave twice", [](Animator& x) { x.SetTrigger("wave"); x.SetTrigger("wave"); }, 0.1, "Wave"},
        {"wave plays", [](Animator&) {}, 0.3, "Wave"},
        {"wave ends", [](Animator&) {}, 0.2, "Wave"},
        {"wave over", [](Animator&) {}, 0.1, "Idle"},
        {"stays idle", [](Animator&) {}, 0.3, "Idle"},
        {"set then reset", [](Animator& x) { x.SetTrigger("wave"); x.ResetTrigger("wave"); }, 0.1, "Idle"},
        {"stop", [](Animator& x) { x.SetTrigger("stop"); }, 0.1, "Sit"},
        {"walk while sitting", [](Animator& x) { x.SetBool("walk", true); }, 0.1, "Sit"},
    };
    for (const Step& s : steps) {
        s.act(*a);
        frames(1, s.seconds);
        EXPECT_EQ(a->currentState(), s.state) << "after " << s.does;
    }
    EXPECT_FALSE(a->GetBool("stop"));  // used up by the transition
    EXPECT_TRUE(a->GetBool("walk"));
    EXPECT_FLOAT_EQ(a->GetFloat("pace"), 1);
    expectNear(walker().localPosition(), {0, 0.8f, 0}, "sitting down");
    // Sitting, a second stop does not restart the sit.
    a->SetTrigger("stop");
    frames(1, 0.1);
    EXPECT_NEAR(a->stateTime(), 0.3, 1e-6);
    expectNear(walker().localPosition(), {0, 0.7f, 0}, "sitting on");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(Animation, ACrossFadeBlendsFromThePoseItLeaves) {
    // Idle holds the kid at 0 degrees of pitch and 0 m up; Bow holds 80 degrees and 2 m. A 1 s
    // fade passes through 40 degrees and 1 m.
    Animator* a = build(walkerScene(R"({"parameters": [{"name": "bow", "type": "trigger"}],
        "clips": [{"name": "Idle", "tracks": [{"path": "Kid", "rotation": [[0, 0, 0, 0]], "position": [[0, 0, 0, 0]]}]},
                  {"name": "Bow", "tracks": [{"path": "Kid", "rotation": [[0, 80, 0, 0]], "position": [[0, 0, 2, 0]]}]}],
        "states": [{"name": "Idle", "clip": "Idle", "transitions": [{"to": "Bow", "when": [{"trigger": "bow"}], "fade": 1}]},
                   {"name": "Bow", "clip": "Bow"}]})"));
    frames(1, 0.1);
    a->SetTrigger("bow");
    frames(2, 0.25);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_NEAR(kid().localEulerAngles().x, 40, 0.01f);
    EXPECT_NEAR(kid().localPosition().y, 1, 1e-4f);
    frames(2, 0.25);
    EXPECT_NEAR(kid().localEulerAngles().x, 80, 0.01f);
    EXPECT_NEAR(kid().localPosition().y, 2, 1e-4f);
    EXPECT_FALSE(a->isInTransition());
}

TEST_F(Animation, UnknownNamesAreIgnoredWithOneWarningEach) {
    Animator* a = build(walkerScene(kPassenger));
    for (int i = 0; i < 3; ++i) {
        a->SetBool("wlak", true);
        a->SetTrigger("walk");  // a bool, not a trigger
        a->Play("Dance");
        EXPECT_FALSE(a->GetBool("wlak"));
        frames(1);
    }
    auto w = warnings();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], "Animator on Walker: SetBool(\"wlak\"): no such parameter");
    EXPECT_EQ(w[1], "Animator on Walker: SetTrigger(\"walk\"): it is a bool parameter");
    EXPECT_EQ(w[2], "Animator on Walker: Play(\"Dance\"): no such state");
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_TRUE(errors().empty());
}

// Events at the start, middle and end of a 1 s loop, and at 0.5 s of a clip that plays once.
const char* kTicker = R"({"parameters": [{"name": "once", "type": "trigger"}],
  "clips": [{"name": "Tick", "loop": true, "length": 1, "events": [
               {"time": 0, "method": "Ping"}, {"time": 0.5, "method": "SetValue", "arg": 5},
               {"time": 1, "component": "TestProbe", "method": "SetLabel", "arg": "end"}]},
            {"name": "Once", "length": 1, "events": [{"time": 0.5, "method": "Ping"}]}],
  "states": [{"name": "Tick", "clip": "Tick", "transitions": [{"to": "Once", "when": [{"trigger": "once"}]}]},
             {"name": "Once", "clip": "Once"}]})";

class AnimationEvents : public Animation, public testing::WithParamInterface<double> {};

TEST_P(AnimationEvents, RunOncePerPassAtAnyTimeScale) {
    const double scale = GetParam();
    Animator* a = build(walkerScene(kTicker));
    Time::setTimeScale(static_cast<float>(scale));
    // 2.9 s of game time: three passes started, two of them finished.
    frames(static_cast<int>(std::lround(2.9 / scale / kFrame)));
    EXPECT_EQ(count("Walker.Ping"), 3);
    EXPECT_EQ(count("Walker.SetValue 5"), 3);
    EXPECT_EQ(count("Walker.SetLabel end"), 2);
    clearJournal();
    a->SetTrigger("once");
    frames(static_cast<int>(std::lround(3.0 / scale / kFrame)));
    EXPECT_EQ(count("Walker.Ping"), 1);
    EXPECT_EQ(count("Walker.SetValue 5"), 0);  // Tick's events stopped with the state
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Engine, AnimationEvents, testing::Values(1.0, 0.5));

TEST_F(Animation, SwitchedOffItHoldsThePoseAndCarriesOnWhenSwitchedOn) {
    // 10 m along z in 10 s; an event at 1 s switches the animator off, as a car's own mover does
    // when it takes over.
    Animator* a = build(walkerScene(R"({"clips": [{"name": "Drive",
        "tracks": [{"position": [[0, 0, 0, 0], [10, 0, 0, 10]]}], "events": [{"time": 1, "method": "Ping"}]}],
        "states": [{"name": "Drive", "clip": "Drive"}]})"));
    auto* probe = walker().gameObject().GetComponent<TestProbe>();
    probe->hooks["Ping"] = [a] { a->setEnabled(false); };
    frames(90);
    EXPECT_FALSE(a->enabled());
    EXPECT_NEAR(walker().localPosition().z, 1.0f, 0.02f);  // where the frame of the event left it
    Vec3 held = walker().localPosition();
    frames(30);
    EXPECT_EQ(walker().localPosition(), held);
    a->setEnabled(true);
    frames(30);
    EXPECT_NEAR(walker().localPosition().z, held.z + 0.5f, 1e-3f);
    EXPECT_EQ(count("Walker.Ping"), 1);
}

struct Refusal {
    const char* controller;
    std::vector<std::string> parts;  // besides the file and object, all in the one message
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.parts.front(); }

class AnimationRefusals : public Animation, public testing::WithParamInterface<Refusal> {};

TEST_P(AnimationRefusals, NameTheFileObjectAndField) {
    const Refusal& r = GetParam();
    try {
        build(walkerScene(r.controller));
        ADD_FAILURE() << r.controller << "\nwas accepted";
    } catch (const EngineError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("inline.json: Walker: Animator.controller."), std::string::npos) << msg;
        for (const auto& part : r.parts) EXPECT_NE(msg.find(part), std::string::npos) << msg << "\nlacks: " << part;
    }
    EXPECT_EQ(world().objectCount(), 0u);
    EXPECT_TRUE(journal().empty());
}

#define CLIP(tracks) R"({"clips": [{"name": "A", "tracks": )" tracks R"(}], "states": [{"name": "A", "clip": "A"}]})"
#define EVENT(event) \
    R"({"clips": [{"name": "A", "length": 1, "events": [)" event R"(]}], "states": [{"name": "A", "clip": "A"}]})"
#define STATES(states) \
    R"({"parameters": [{"name": "go", "type": "bool"}], "clips": [{"name": "A", "length": 1}], "states": )" states "}"

INSTANTIATE_TEST_SUITE_P(
    Engine, AnimationRefusals,
    testing::Values(
        Refusal{CLIP("[]"), {"clips[0]", "has no keys"}},
        Refusal{CLIP(R"([{"position": []}])"), {"clips[0].tracks[0].position", "at least one key"}},
        Refusal{CLIP(R"([{"path": "Kid"}])"), {"clips[0].tracks[0]", "a track needs keys"}},
        Refusal{CLIP(R"([{"position": [[0, 0, 0, 0], [1, 1, 0, 0], [0.5, 2, 0, 0]]}])"),
                {"clips[0].tracks[0].position[2]", "keys out of order"}},
        Refusal{CLIP(R"([{"scale": [[0, 1, 1]]}])"), {"clips[0].tracks[0].scale[0]", "[time, x, y, z]"}},
        Refusal{CLIP(R"([{"path": "Leg", "position": [[0, 0, 0, 0]]}])"), {"clips[0].tracks", "Walker has no child \"Leg\""}},
        Refusal{R"({"clips": [{"name": "A", "length": 1, "lenght": 2}], "states": [{"name": "A"}]})",
                {"clips[0]", "a clip has no \"lenght\""}},
        Refusal{EVENT(R"({"time": 0.5, "method": "Jump"})"), {"clips[0].events[0].method", "\"Jump\"", "any component"}},
        Refusal{EVENT(R"({"time": 0.5, "component": "Light", "method": "Ping"})"),
                {"clips[0].events[0].component", "Walker has no Light"}},
        Refusal{EVENT(R"({"time": 0.5, "method": "SetValue", "arg": "five"})"),
                {"clips[0].events[0].arg", "takes int, not string"}},
        Refusal{EVENT(R"({"time": 0.5, "method": "Ping", "arg": 1})"), {"clips[0].events[0].arg", "takes no argument"}},
        Refusal{EVENT(R"({"time": 2, "method": "Ping"})"), {"clips[0].events[0].time", "after the end of the clip"}},
        Refusal{STATES(R"([{"name": "A", "clip": "B"}])"), {"states[0].clip", "unknown clip \"B\""}},
        Refusal{STATES(R"([{"name": "A", "transitions": [{"to": "Nowhere", "when": [{"bool": "go", "equals": true}]}]}])"),
                {"states[0].transitions[0].to", "unknown state \"Nowhere\""}},
        Refusal{STATES(R"([{"name": "A", "transitions": [{"to": "A", "when": [{"trigger": "go"}]}]}])"),
                {"states[0].transitions[0].when[0].trigger", "\"go\" is not a trigger"}},
        Refusal{STATES(R"([{"name": "A", "transitions": [{"to": "A", "when": [{"bool": "run", "equals": true}]}]}])"),
                {"states[0].transitions[0].when[0].bool", "no parameter \"run\""}},
        Refusal{STATES(R"([{"name": "A", "transitions": [{"to": "A"}]}])"),
                {"states[0].transitions[0]", "needs \"when\" conditions or an \"exitTime\""}},
        Refusal{STATES(R"([{"name": "A"}, {"name": "A"}])"), {"states[1]", "a second state named \"A\""}},
        Refusal{STATES("[]"), {"states", "at least one state"}},
        Refusal{R"({"states": [{"name": "A"}], "anyState": [{"to": "B", "exitTime": 1}]})",
                {"anyState[0].to", "unknown state \"B\""}},
        Refusal{R"({"states": [{"name": "A"}], "entry": "B"})", {"entry", "unknown state \"B\""}}));

#undef CLIP
#undef EVENT
#undef STATES

TEST_F(Animation, ACopyOfATemplatePlaysOnItsOwnChildren) {
    // Built as a template would be (outside the world), then copied twice.
    SceneLoader loader(engine->scenes().templates());
    auto roots = loader.loadSceneText(walkerScene(R"({"clips": [{"name": "Nod", "loop": true,
        "tracks": [{"path": "Kid", "position": [[0, 0, 0, 0], [1, 0, 1, 0]]}]}], "states": [{"name": "Nod", "clip": "Nod"}]})"),
                                      "inline.json");
    GameObject* first = world().Instantiate(*roots[0], {0, 0, 0}, Quat{});
    frames(1, 0.25);
    GameObject* second = world().Instantiate(*roots[0], {5, 0, 0}, Quat{});
    frames(1, 0.25);
    EXPECT_NEAR(first->transform().Find("Kid")->localPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(second->transform().Find("Kid")->localPosition().y, 0.25f, 1e-4f);
    EXPECT_EQ(roots[0]->transform().Find("Kid")->localPosition().y, 0);  // the original is an asset
}

}  // namespace
}  // namespace hv::test
