// Scenes: loading, survivors, load requests, weak handles, template copies and refused files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"
#include "engine/core/SceneLoader.h"

namespace hv::test {
namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TestProbe* probeAt(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    return g ? g->GetComponent<TestProbe>() : nullptr;
}

class Scenes : public EngineFixture {};

TEST_F(Scenes, LoadBuildsTheFileAndWakesActiveObjectsInFileOrder) {
    load("First");
    EXPECT_EQ(journal(), (Journal{"Keeper.Awake", "Keeper.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                                  "B.Awake", "B.OnEnable", "PlacedCrate.Awake", "PlacedCrate.OnEnable", "Lid.Awake",
                                  "Lid.OnEnable"}));
    GameObject* b = GameObject::Find("B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->tag(), "Player");
    EXPECT_EQ(b->layer(), 3);
    expectNear(b->transform().position(), {1, 2, 3});
    expectNear(b->transform().forward(), {1, 0, 0});
    auto* p = b->GetComponent<TestProbe>();
    EXPECT_EQ(p->value, 7);
    EXPECT_FLOAT_EQ(p->ratio, 0.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->other.get(), GameObject::Find("A/A1"));
    EXPECT_EQ(p->peer.get(), probeAt("A"));
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[0].get(), GameObject::Find("A"));
    EXPECT_EQ(p->items[1], nullptr);
    EXPECT_EQ(p->items[2].get(), &engine->scenes().templates().get("Marker", "test"));
    // The placed template's references point into the placed copy.
    EXPECT_EQ(probeAt("PlacedCrate")->other.get(), GameObject::Find("PlacedCrate/Lid"));
    EXPECT_EQ(probeAt("PlacedCrate/Lid")->peer.get(), probeAt("PlacedCrate"));
    // An object that starts inactive is built but not woken.
    EXPECT_FALSE(GameObject::Find("Sleeper")->activeSelf());

    spawn("Later");
    clearJournal();
    frames(1, 0.01);
    Journal updates;
    for (const auto& e : journal())
        if (e.ends_with(".Update")) updates.push_back(e);
    EXPECT_EQ(updates, (Journal{"Keeper.Update", "A.Update", "A1.Update", "B.Update", "PlacedCrate.Update",
                                "Lid.Update", "Later.Update"}));
}

TEST_F(Scenes, ALoadKeepsSurvivorsAndDestroysTheRest) {
    load("First");
    TestProbe* keeper = probeAt("Keeper");
    world().DontDestroyOnLoad(keeper->gameObject());
    Handle<TestProbe> keeperH(keeper), aH(probeAt("A")), a1H(probeAt("A/A1"));
    Handle<GameObject> sleeperH(GameObject::Find("Sleeper"));
    SceneManager::LoadScene("Second");
    frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_TRUE(keeperH);
    EXPECT_FALSE(aH);
    EXPECT_FALSE(a1H);
    EXPECT_FALSE(sleeperH);
    EXPECT_TRUE(probeAt("C"));
    const Journal j = journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keeper.Awake"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.OnDestroy"), 1);
}

// A scene load requested by a scheduled operation: the rest of that frame runs on the old scene.
class LoadRequests : public EngineFixture, public testing::WithParamInterface<bool> {};

TEST_P(LoadRequests, TakeEffectAtTheEndOfTheFrameOrTheNextForAsync) {
    const bool async = GetParam();
    const std::string op = async ? "RequestSceneAsync" : "RequestScene";
    load("First");
    TestProbe* a = probeAt("A");
    a->scene = "Second";
    a->Invoke(op, 0);
    Handle<TestProbe> aH(a);
    clearJournal();
    frames(1);
    const Journal j = journal();
    auto requested = std::find(j.begin(), j.end(), "A." + op + " Second");
    ASSERT_NE(requested, j.end());
    EXPECT_NE(std::find(requested, j.end(), "Lid.LateUpdate"), j.end());  // the frame ran on
    EXPECT_EQ(aH.get() != nullptr, async);
    EXPECT_EQ(SceneManager::ActiveSceneName(), async ? "First" : "Second");
    frames(1);
    EXPECT_FALSE(aH);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
}

INSTANTIATE_TEST_SUITE_P(Engine, LoadRequests, testing::Bool());

TEST_F(Scenes, HandlesStayWhileDeactivatedAndTurnNullAtTheEndOfTheFrameOfADestroy) {
    TestProbe* a = spawn("A");
    TestProbe* child = spawn("A1", &a->gameObject());
    TestProbe* watcher = spawn("W");
    Handle<GameObject> aH(&a->gameObject());
    Handle<TestProbe> childH(child);
    Handle<Component> asComponent(childH);
    a->gameObject().SetActive(false);
    frames(1);
    EXPECT_TRUE(aH);
    EXPECT_TRUE(childH);
    bool validInLateUpdate = false;
    watcher->hooks["LateUpdate"] = [&] { validInLateUpdate = aH && childH; };
    world().Destroy(aH.get());
    frames(1);
    EXPECT_TRUE(validInLateUpdate);
    EXPECT_FALSE(aH);
    EXPECT_TRUE(aH == nullptr);
    EXPECT_FALSE(childH);
    EXPECT_FALSE(asComponent);
}

TEST_F(Scenes, ATemplateCopyRemapsInnerReferencesAndIsPlacedAndWokenAtOnce) {
    GameObject& crate = engine->scenes().templates().get("Crate", "test");
    GameObject& marker = engine->scenes().templates().get("Marker", "test");
    EXPECT_TRUE(journal().empty());  // a template is an asset: nothing of it runs

    GameObject* copy = world().Instantiate(crate, {10, 0, 0}, Quat::euler(0, 90, 0));
    EXPECT_EQ(journal(), (Journal{"Crate.Awake", "Crate.OnEnable", "Lid.Awake", "Lid.OnEnable"}));
    auto* root = copy->GetComponent<TestProbe>();
    GameObject* lid = &copy->transform().Find("Lid")->gameObject();
    EXPECT_EQ(root->other.get(), lid);
    EXPECT_EQ(lid->GetComponent<TestProbe>()->peer.get(), root);
    EXPECT_EQ(root->items[0].get(), &marker);  // outside the copied tree: unchanged
    EXPECT_EQ(crate.GetComponent<TestProbe>()->other.get(), &crate.transform().Find("Lid")->gameObject());
    expectNear(copy->transform().position(), {10, 0, 0});
    expectNear(lid->transform().position(), {12, 1, 0});

    frames(1, 0.01);
    EXPECT_EQ(journal()[4], "Crate.Start");
    EXPECT_EQ(journal()[5], "Lid.Start");
}

TEST_F(Scenes, ACopyOfASceneObjectKeepsItsReferencesToOutside) {
    TestProbe* outside = spawn("Outside");
    TestProbe* holder = spawn("Holder");
    TestProbe* inner = spawn("Inner", &holder->gameObject());
    holder->other = &inner->gameObject();
    holder->peer = outside;
    inner->peer = holder;
    inner->items = {&holder->gameObject(), &outside->gameObject()};

    GameObject* copy = world().Instantiate(holder->gameObject(), {0, 0, 5}, Quat{});
    auto* copyHolder = copy->GetComponent<TestProbe>();
    auto* copyInner = copy->transform().GetChild(0)->gameObject().GetComponent<TestProbe>();
    EXPECT_EQ(copyHolder->other.get(), &copyInner->gameObject());
    EXPECT_EQ(copyHolder->peer.get(), outside);
    EXPECT_EQ(copyInner->peer.get(), copyHolder);
    EXPECT_EQ(copyInner->items[0].get(), copy);
    EXPECT_EQ(copyInner->items[1].get(), &outside->gameObject());
    EXPECT_EQ(holder->other.get(), &inner->gameObject());  // the original is untouched
}

TEST_F(Scenes, ACopyMadeInAnUpdateStartsBeforeTheLateUpdates) {
    TestProbe* a = spawn("A");
    GameObject& marker = engine->scenes().templates().get("Crate", "test");
    a->hooks["Update"] = [&] { world().Instantiate(marker, {}, Quat{}); };
    clearJournal();
    frames(1, 0.01);
    EXPECT_EQ(journal(), (Journal{"A.Start", "A.Update", "Crate.Awake", "Crate.OnEnable", "Lid.Awake", "Lid.OnEnable",
                                  "Crate.Start", "Lid.Start", "A.LateUpdate", "Crate.LateUpdate", "Lid.LateUpdate"}));
}

TEST_F(Scenes, ABuildIndexNamesItsScene) {
    SceneManager::LoadScene(1);  // MegaCity: not among the test scenes
    frames(1);
    SceneManager::LoadScene(5);
    frames(1);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 2u);
    EXPECT_NE(errs[0].find("scenes/MegaCity.json"), std::string::npos) << errs[0];
    EXPECT_NE(errs[1].find("build index 5"), std::string::npos) << errs[1];
}

TEST_F(Scenes, FindersSkipInactiveObjectsAndDisabledBehaviours) {
    load("First");
    EXPECT_EQ(GameObject::FindWithTag("Player"), GameObject::Find("B"));
    EXPECT_EQ(world().FindObjectOfType<TestProbe>(), probeAt("Keeper"));
    probeAt("Keeper")->setEnabled(false);
    EXPECT_EQ(world().FindObjectOfType<TestProbe>(), probeAt("A"));
    GameObject::Find("B")->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_NE(GameObject::Find("B"), nullptr);  // by path, active or not

    GameObject* root = world().CreateObject("R");
    TestProbe* hidden = spawnInactive("X", root);
    TestProbe* shown = spawn("Y", root);
    GameObject* leaf = world().CreateObject("Z", &shown->gameObject());
    EXPECT_EQ(root->GetComponentInChildren<TestProbe>(), shown);
    EXPECT_EQ(root->GetComponentInChildren<TestProbe>(true), hidden);
    EXPECT_EQ(leaf->GetComponentInParent<TestProbe>(), shown);
    EXPECT_EQ(GameObject::Find("R/Y/Z"), leaf);
}

struct RefusedCase {
    const char* scene;
    std::vector<std::string> parts;  // all in the one message
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.scene; }

class RefusedScenes : public EngineFixture, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedScenes, NameFileObjectAndFieldAndLeaveThePreviousSceneAsItWas) {
    const RefusedCase& c = GetParam();
    load("First");
    Handle<TestProbe> aH(probeAt("A"));
    const size_t objects = world().objectCount();
    clearJournal();
    SceneManager::LoadScene(c.scene);
    frames(1);
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    for (const auto& part : c.parts) EXPECT_NE(errs[0].find(part), std::string::npos) << errs[0] << "\nlacks: " << part;
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_TRUE(aH);
    EXPECT_EQ(world().objectCount(), objects);
    EXPECT_TRUE(journal("Early").empty());
    // And the next load still works.
    SceneManager::LoadScene("Second");
    frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RefusedScenes,
    testing::Values(RefusedCase{"MegaCity", {"scenes/MegaCity.json", "cannot be read"}},
                    RefusedCase{"Nowhere", {"Nowhere", "no scene"}},
                    RefusedCase{"BadJson", {"BadJson.json:3:", "not valid JSON"}},
                    RefusedCase{"UnknownComponent", {"UnknownComponent.json", "Holder/Inner", "NoSuchThing"}},
                    RefusedCase{"UnknownField", {"UnknownField.json", "Holder/Inner", "TestProbe", "nosuch"}},
                    RefusedCase{"WrongType", {"WrongType.json", "Holder/Inner", "TestProbe.value", "\"seven\""}},
                    RefusedCase{"MissingRef", {"MissingRef.json", "Holder/Inner", "TestProbe.other", "Nowhere"}},
                    RefusedCase{"SelfTemplate", {"SelfTemplate.json", "Holder/Inner", "Loop", "contains itself"}},
                    RefusedCase{"BadBinding", {"BadBinding.json", "Holder/Inner", "Button.onClick[0]", "Jump"}}));

// Each kind of field value refuses a value of another kind, naming where.
TEST_F(Scenes, FieldValuesOfTheWrongKindAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("value": 1.5)", "TestProbe.value"},       {R"("ratio": "fast")", "TestProbe.ratio"},
        {R"("flag": 1)", "TestProbe.flag"},           {R"("label": 5)", "TestProbe.label"},
        {R"("other": "A")", "TestProbe.other"},       {R"("items": {"ref": "A"})", "TestProbe.items"},
        {R"("items": [{"ref": "A"}, 3])", "TestProbe.items[1]"},
        {R"("peer": {"ref": "A", "component": "Transform"})", "TestProbe.peer"},
    };
    SceneLoader loader(engine->scenes().templates());
    for (auto [field, where] : cases) {
        std::string text = std::string(R"({"objects": [{"name": "A", "children": [{"name": "Kid", "components": [)") +
                           R"({"type": "TestProbe", )" + field + "}]}]}]}";
        try {
            loader.loadSceneText(text, "inline.json");
            ADD_FAILURE() << field << " was accepted";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("inline.json: A/Kid: ") + where), std::string::npos)
                << e.what();
        }
    }
    EXPECT_TRUE(journal().empty());
}

// Numbers beyond what their field holds are refused, not wrapped round or made infinite, and so
// is JSON nested too deep to handle safely; each names the file and where in it.
TEST_F(Scenes, NumbersBeyondTheirFieldAndDeepNestingAreRefused) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::pair<std::string, std::string> cases[] = {
        {R"("layer": 4294967297)", R"(inline.json: A/Kid: "layer" must be a whole number from 0 to 31)"},
        {R"("layer": 18446744073709551615)", R"(inline.json: A/Kid: "layer" must be a whole number from 0 to 31)"},
        {R"("layer": -1)", R"(inline.json: A/Kid: "layer" must be a whole number from 0 to 31)"},
        {R"("position": [0, 1e39, 0])", "inline.json: A/Kid: position[1]: 1e+39 is out of range (-3.40282e+38 to 3.40282e+38)"},
        {R"("scale": [1, 1, -3.5e38])", "inline.json: A/Kid: scale[2]: -3.5e+38 is out of range"},
        {R"("components": [{"type": "TestProbe", "value": 4294967297}])",
         "inline.json: A/Kid: TestProbe.value: 4294967297 is out of range (-2147483648 to 2147483647)"},
        {R"("components": [{"type": "TestProbe", "ratio": 1e39}])", "inline.json: A/Kid: TestProbe.ratio: 1e+39 is out of range"},
        {R"("components": [{"type": "TestProbe", "value": 1e400}])", "inline.json:1:103: the number 1e400 is out of range"},
        {R"("components": [{"type": "TestProbe", "items": )" + deep + "}]",
         "inline.json:1:160: nested deeper than 64 levels"},
    };
    SceneLoader loader(engine->scenes().templates());
    for (const auto& [field, message] : cases) {
        std::string text = R"({"objects": [{"name": "A", "children": [{"name": "Kid", )" + field + "}]}]}";
        try {
            loader.loadSceneText(text, "inline.json");
            ADD_FAILURE() << field.substr(0, 80) << " was accepted";
        } catch (const EngineError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << field.substr(0, 80);
        }
    }
    EXPECT_TRUE(journal().empty());
}

TEST_F(Scenes, AFolderWhereASceneOrTemplateShouldBeIsRefusedByName) {
    std::filesystem::create_directories(dataDir + "/assets/scenes/Odd.json");
    std::filesystem::create_directories(dataDir + "/assets/templates/Crate.json");
    std::ofstream(dataDir + "/assets/scenes/UsesCrate.json") << R"({"objects": [{"template": "Crate"}]})";
    TemplateLibrary templates(dataDir + "/assets/templates");
    SceneLoader loader(templates);
    const std::pair<std::string, std::string> cases[] = {
        {"Odd", dataDir + "/assets/scenes/Odd.json: is a folder"},
        {"UsesCrate", "in template \"Crate\": " + dataDir + "/assets/templates/Crate.json: is a folder"},
    };
    for (const auto& [scene, message] : cases) {
        try {
            loader.loadScene(dataDir + "/assets/scenes/" + scene + ".json");
            ADD_FAILURE() << scene << " was loaded";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace hv::test
