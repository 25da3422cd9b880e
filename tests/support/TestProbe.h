#pragma once
// A behaviour for engine tests: notes every lifecycle moment and operation it sees in one shared
// journal ("Name.Moment"), and runs whatever a test attached to that moment.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace hv::test {

class TestProbe : public Behaviour {
    HV_TYPE(TestProbe)
public:
    int value = 0;
    float ratio = 0;
    bool flag = false;
    std::string label;  // names the probe in the journal instead of its object's name
    std::string scene;  // what RequestScene loads
    Handle<GameObject> other;
    Handle<TestProbe> peer;
    std::vector<Handle<GameObject>> items;

    // Runs right after the moment of that name ("Awake", "Update", "Ping", ...) is noted.
    std::map<std::string, std::function<void()>> hooks;

    static std::vector<std::string>& journal();
    // Entries of the probe named `who` ("A.Update" for "A"), or every entry.
    static std::vector<std::string> entries(const std::string& who = "");

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override { note("OnApplicationFocus", hasFocus ? "true" : "false"); }

    // Operations callable by name.
    void Ping() { note("Ping"); }
    void SetValue(int v);
    void SetLabel(std::string s);
    void SetFlag(bool on);
    // Requests the scene named by `scene` (asynchronously for RequestSceneAsync).
    void RequestScene();
    void RequestSceneAsync();

    void note(const std::string& moment, const std::string& detail = "");

private:
    std::string who() const;
};

}  // namespace hv::test
