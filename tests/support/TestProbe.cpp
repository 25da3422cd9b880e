/*
 * Turns what happens to probes into lines of one shared journal: lifecycle overrides and
 * operations go through note, which appends the line and then runs the hook attached to that
 * moment.
 */
#include "support/TestProbe.h"

#include "engine/core/SceneManager.h"

namespace hv::test {

HV_REGISTER(TestProbe, Behaviour) {
    t.field("value", &TestProbe::value)
        .field("ratio", &TestProbe::ratio)
        .field("flag", &TestProbe::flag)
        .field("label", &TestProbe::label)
        .field("scene", &TestProbe::scene)
        .field("other", &TestProbe::other)
        .field("peer", &TestProbe::peer)
        .field("items", &TestProbe::items)
        .op("Ping", &TestProbe::Ping)
        .op("SetValue", &TestProbe::SetValue)
        .op("SetLabel", &TestProbe::SetLabel)
        .op("SetFlag", &TestProbe::SetFlag)
        .op("RequestScene", &TestProbe::RequestScene)
        .op("RequestSceneAsync", &TestProbe::RequestSceneAsync);
}

std::vector<std::string>& TestProbe::journal() {
    // Lives until the program ends, so entries of an earlier test remain unless a caller clears
    // them through this reference.
    static std::vector<std::string> j;
    return j;
}

std::vector<std::string> TestProbe::entries(const std::string& who) {
    std::vector<std::string> out;
    // The dot is part of the prefix, so "A" picks "A.Update" but not "AB.Update".
    for (const auto& e : journal())
        if (who.empty() || e.rfind(who + ".", 0) == 0) out.push_back(e);
    return out;
}

std::string TestProbe::who() const { return label.empty() ? gameObject().name() : label; }

void TestProbe::note(const std::string& moment, const std::string& detail) {
    journal().push_back(who() + "." + moment + (detail.empty() ? "" : " " + detail));
    auto it = hooks.find(moment);
    if (it != hooks.end()) {
        auto hook = it->second;  // the hook may replace itself
        hook();
    }
}

void TestProbe::SetValue(int v) {
    value = v;
    note("SetValue", std::to_string(v));
}

// Notes the text but leaves label as it is, so later entries keep the same name.
void TestProbe::SetLabel(std::string s) { note("SetLabel", s); }

void TestProbe::SetFlag(bool on) {
    flag = on;
    note("SetFlag", on ? "true" : "false");
}

void TestProbe::RequestScene() {
    // Noted first, so a hook on this moment can still change scene before the load is requested.
    note("RequestScene", scene);
    SceneManager::LoadScene(scene);
}

void TestProbe::RequestSceneAsync() {
    note("RequestSceneAsync", scene);
    SceneManager::LoadSceneAsync(scene);
}

}  // namespace hv::test
