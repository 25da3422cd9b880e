// Scenes: loading, survivors, load requests, weak handles, template copies and their overrides,
// and refused files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/EngineFixture.h"
#include "engine/core/SceneLoader.h"
#include "engine/services/JsonText.h"

namespace hv::test {
namespace {

// Checks how scenes and templates are built, replaced and refused, mostly through the journal that
// probes write as their moments run. A requested load takes effect when frames run, so those tests
// step the engine before looking up objects by path, and hold handles where an object may be gone
// by then. Template tests compare the references of a copy with those of its source. The refusal
// tests compare error texts, either those the engine reported or those thrown by a SceneLoader
// used directly, and check that nothing was woken.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Gives null both for a path that leads nowhere and for an object without a probe, so a test can
// use it to check that something is absent.
TestProbe* probeAt(const std::string& path) {
    GameObject* g = GameObject::Find(path);
    return g ? g->GetComponent<TestProbe>() : nullptr;
}

class Scenes : public EngineFixture {};

TEST_F(Scenes, LoadBuildsTheFileAndWakesActiveObjectsInFileOrder) {
    load("First");
    // Depth first: A, then its child A1, then the next root B. Each object gets Awake and OnEnable
    // together before the next one is touched.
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
    // The two kinds of reference: "other" leads to an object, "peer" to a component on one.
    EXPECT_EQ(p->other.get(), GameObject::Find("A/A1"));
    EXPECT_EQ(p->peer.get(), probeAt("A"));
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[0].get(), GameObject::Find("A"));
    // A null entry keeps its place in the list, so the entries after it do not move up.
    EXPECT_EQ(p->items[1], nullptr);
    // A reference to a template leads to the library's own instance, the same one get() returns,
    // and not to a copy in the scene.
    EXPECT_EQ(p->items[2].get(), &engine->scenes().templates().get("Marker", "test"));
    // The placed template's references point into the placed copy.
    EXPECT_EQ(probeAt("PlacedCrate")->other.get(), GameObject::Find("PlacedCrate/Lid"));
    EXPECT_EQ(probeAt("PlacedCrate/Lid")->peer.get(), probeAt("PlacedCrate"));
    // An object that starts inactive is built but not woken.
    EXPECT_FALSE(GameObject::Find("Sleeper")->activeSelf());

    // Spawned after the load, so its update must come after those of all the loaded objects.
    spawn("Later");
    clearJournal();
    frames(1, 0.01);
    Journal updates;
    for (const auto& e : journal())
        if (e.ends_with(".Update")) updates.push_back(e);
    // Sleeper is missing here: built inactive, it gets no updates either.
    EXPECT_EQ(updates, (Journal{"Keeper.Update", "A.Update", "A1.Update", "B.Update", "PlacedCrate.Update",
                                "Lid.Update", "Later.Update"}));
}

TEST_F(Scenes, ALoadKeepsSurvivorsAndDestroysTheRest) {
    load("First");
    TestProbe* keeper = probeAt("Keeper");
    world().DontDestroyOnLoad(keeper->gameObject());
    // Handles and not plain pointers, because the load frees these objects and the checks below
    // have to ask whether they are gone.
    Handle<TestProbe> keeperH(keeper), aH(probeAt("A")), a1H(probeAt("A/A1"));
    Handle<GameObject> sleeperH(GameObject::Find("Sleeper"));
    SceneManager::LoadScene("Second");
    frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_TRUE(keeperH);
    EXPECT_FALSE(aH);
    // A1 goes with its parent, and Sleeper goes although it was inactive and had never been woken.
    EXPECT_FALSE(a1H);
    EXPECT_FALSE(sleeperH);
    EXPECT_TRUE(probeAt("C"));
    const Journal j = journal();
    // Counted over both scenes: the survivor was woken by the first load and must not be woken
    // again by the second.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Keeper.Awake"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "A.OnDestroy"), 1);
}

// A start reads the first scene's file on another thread and hands its value to the load.
TEST_F(Scenes, ALoadGivenTheFilesValueBuildsThatValueAndNamesTheSceneAsAsked) {
    // The value of Second is loaded under the name First, which tells the two sources apart:
    // finding C and no Keeper proves that the value was built and the file of First was not read
    // in its place.
    nlohmann::json second = JsonText::readFile(engine->scenes().scenePath("Second"));
    std::string error;
    ASSERT_TRUE(engine->scenes().loadNow("First", error, &second)) << error;
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_TRUE(probeAt("C"));
    EXPECT_FALSE(probeAt("Keeper"));
    // A value handed in is checked like a file. When it is refused, the name and the objects of
    // the load before it stay.
    nlohmann::json broken = nlohmann::json::parse(R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
    EXPECT_FALSE(engine->scenes().loadNow("Second", error, &broken));
    EXPECT_NE(error.find("NoSuchType"), std::string::npos) << error;
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_TRUE(probeAt("C"));
}

// A scene load requested by a scheduled operation: the rest of that frame runs on the old scene.
class LoadRequests : public EngineFixture, public testing::WithParamInterface<bool> {};

// With false the scene changes at the end of the frame that asked; with true that frame still ends
// on First and the change comes with the next one.
TEST_P(LoadRequests, TakeEffectAtTheEndOfTheFrameOrTheNextForAsync) {
    const bool async = GetParam();
    // Serves twice: as the name of the operation to invoke and as the text the probe notes when it
    // runs.
    const std::string op = async ? "RequestSceneAsync" : "RequestScene";
    load("First");
    TestProbe* a = probeAt("A");
    a->scene = "Second";
    a->Invoke(op, 0);
    Handle<TestProbe> aH(a);
    clearJournal();
    frames(1);
    const Journal j = journal();
    // The search for Lid's late update starts from this entry, so a line from before the request
    // cannot satisfy it. Lid is the last object woken in First, so the whole late update went on
    // after the request.
    auto requested = std::find(j.begin(), j.end(), "A." + op + " Second");
    ASSERT_NE(requested, j.end());
    EXPECT_NE(std::find(requested, j.end(), "Lid.LateUpdate"), j.end());  // the frame ran on
    // The handle must be alive exactly when the load is asynchronous.
    EXPECT_EQ(aH.get() != nullptr, async);
    EXPECT_EQ(SceneManager::ActiveSceneName(), async ? "First" : "Second");
    // After a second frame both kinds of request have come to the same end.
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
    // Made from a handle to the derived type, it must turn null together with the one it came
    // from.
    Handle<Component> asComponent(childH);
    a->gameObject().SetActive(false);
    // A frame passes with the objects inactive, to show that deactivating them does not clear
    // handles as destroying does.
    frames(1);
    EXPECT_TRUE(aH);
    EXPECT_TRUE(childH);
    bool validInLateUpdate = false;
    watcher->hooks["LateUpdate"] = [&] { validInLateUpdate = aH && childH; };
    // Asked for before the frame, yet the objects live through its updates: the watcher still sees
    // both handles valid in its LateUpdate, and they are null once the frame is over.
    world().Destroy(aH.get());
    frames(1);
    EXPECT_TRUE(validInLateUpdate);
    EXPECT_FALSE(aH);
    EXPECT_TRUE(aH == nullptr);
    EXPECT_FALSE(childH);
    EXPECT_FALSE(asComponent);
}

// A copy is a tree of its own: references between its parts have to lead to the copied parts,
// those to anything else stay, and the template keeps its own.
TEST_F(Scenes, ATemplateCopyRemapsInnerReferencesAndIsPlacedAndWokenAtOnce) {
    GameObject& crate = engine->scenes().templates().get("Crate", "test");
    GameObject& marker = engine->scenes().templates().get("Marker", "test");
    EXPECT_TRUE(journal().empty());  // a template is an asset: nothing of it runs

    GameObject* copy = world().Instantiate(crate, {10, 0, 0}, Quat::euler(0, 90, 0));
    // Instantiate wakes the copy before it returns; no frame has run yet.
    EXPECT_EQ(journal(), (Journal{"Crate.Awake", "Crate.OnEnable", "Lid.Awake", "Lid.OnEnable"}));
    auto* root = copy->GetComponent<TestProbe>();
    GameObject* lid = &copy->transform().Find("Lid")->gameObject();
    EXPECT_EQ(root->other.get(), lid);
    EXPECT_EQ(lid->GetComponent<TestProbe>()->peer.get(), root);
    EXPECT_EQ(root->items[0].get(), &marker);  // outside the copied tree: unchanged
    // The template's reference still leads to its own Lid, so the remapping wrote to the copy
    // alone.
    EXPECT_EQ(crate.GetComponent<TestProbe>()->other.get(), &crate.transform().Find("Lid")->gameObject());
    expectNear(copy->transform().position(), {10, 0, 0});
    // Turned 90 degrees right, +z becomes +x. A Lid 1 up and 2 ahead of its root therefore lands
    // at x = 10 + 2 = 12 and y = 1.
    expectNear(lid->transform().position(), {12, 1, 0});

    frames(1, 0.01);
    // Entries 0 to 3 are the four waking lines, so the starts follow at 4 and 5.
    EXPECT_EQ(journal()[4], "Crate.Start");
    EXPECT_EQ(journal()[5], "Lid.Start");
}

TEST_F(Scenes, ACopyOfASceneObjectKeepsItsReferencesToOutside) {
    TestProbe* outside = spawn("Outside");
    TestProbe* holder = spawn("Holder");
    TestProbe* inner = spawn("Inner", &holder->gameObject());
    // Sets up references in every direction: down to the child, up to the parent, and out of the
    // tree, with a list that mixes the last two.
    holder->other = &inner->gameObject();
    holder->peer = outside;
    inner->peer = holder;
    inner->items = {&holder->gameObject(), &outside->gameObject()};

    GameObject* copy = world().Instantiate(holder->gameObject(), {0, 0, 5}, Quat{});
    auto* copyHolder = copy->GetComponent<TestProbe>();
    // The copied child is reached through the copy, since a search by name could find the original
    // Inner.
    auto* copyInner = copy->transform().GetChild(0)->gameObject().GetComponent<TestProbe>();
    EXPECT_EQ(copyHolder->other.get(), &copyInner->gameObject());
    EXPECT_EQ(copyHolder->peer.get(), outside);
    EXPECT_EQ(copyInner->peer.get(), copyHolder);
    // List entries are remapped one by one: the first led into the copied tree and now leads to
    // the copy, the second led outside and is unchanged.
    EXPECT_EQ(copyInner->items[0].get(), copy);
    EXPECT_EQ(copyInner->items[1].get(), &outside->gameObject());
    EXPECT_EQ(holder->other.get(), &inner->gameObject());  // the original is untouched
}

TEST_F(Scenes, ACopyMadeInAnUpdateStartsBeforeTheLateUpdates) {
    TestProbe* a = spawn("A");
    GameObject& marker = engine->scenes().templates().get("Crate", "test");
    // The hook makes a copy at every update, so the expected journal holds for one frame only.
    // Despite its name, marker is the Crate template.
    a->hooks["Update"] = [&] { world().Instantiate(marker, {}, Quat{}); };
    clearJournal();
    frames(1, 0.01);
    // The copy came in during the updates and so has no Update in this frame, but it is started in
    // time for the late updates. A frame of 0.01 s is too short for a physics step, hence no
    // FixedUpdate.
    EXPECT_EQ(journal(), (Journal{"A.Start", "A.Update", "Crate.Awake", "Crate.OnEnable", "Lid.Awake", "Lid.OnEnable",
                                  "Crate.Start", "Lid.Start", "A.LateUpdate", "Crate.LateUpdate", "Lid.LateUpdate"}));
}

TEST_F(Scenes, ABuildIndexNamesItsScene) {
    SceneManager::LoadScene(1);  // MegaCity: not among the test scenes
    frames(1);
    // Fails in another way than index 1: that one has a scene name whose file is missing, while 5
    // has no scene at all. Each load gets its own frame and leaves its own error.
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
    // With Keeper disabled the search moves on to the next probe in scene order. Its object is
    // still active, so the behaviour's own switch counts too.
    EXPECT_EQ(world().FindObjectOfType<TestProbe>(), probeAt("A"));
    GameObject::Find("B")->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_NE(GameObject::Find("B"), nullptr);  // by path, active or not

    GameObject* root = world().CreateObject("R");
    // The inactive X stands before Y under the same root, so the answer shows whether inactive
    // objects were passed over: Y by default, X when they are asked for.
    TestProbe* hidden = spawnInactive("X", root);
    TestProbe* shown = spawn("Y", root);
    GameObject* leaf = world().CreateObject("Z", &shown->gameObject());
    EXPECT_EQ(root->GetComponentInChildren<TestProbe>(), shown);
    EXPECT_EQ(root->GetComponentInChildren<TestProbe>(true), hidden);
    // Z has no probe of its own, so the search has to climb to its parent.
    EXPECT_EQ(leaf->GetComponentInParent<TestProbe>(), shown);
    EXPECT_EQ(GameObject::Find("R/Y/Z"), leaf);
}

TEST_F(Scenes, ATagFindsTheFirstActiveHolderInSceneOrderAsTagsChange) {
    GameObject* a = world().CreateObject("A");
    GameObject* b = world().CreateObject("B");
    GameObject* deep = world().CreateObject("Deep", a);
    // Tagged in the reverse of their scene order: the child of the first root comes first.
    b->setTag("Car");
    deep->setTag("Car");
    EXPECT_EQ(world().findWithTag("Car"), deep);
    // Deep's own switch is still on; it drops out because its parent is inactive, and it returns
    // with the parent below.
    a->SetActive(false);
    EXPECT_EQ(world().findWithTag("Car"), b);
    a->SetActive(true);
    deep->setTag("Untagged");
    EXPECT_EQ(world().findWithTag("Car"), b);
    // The copy takes over the tag, and so can stand in for B once B is gone at the end of the
    // frame.
    GameObject* copy = world().Instantiate(*b);
    world().Destroy(b);
    frames(1);
    EXPECT_EQ(world().findWithTag("Car"), copy);
    world().Destroy(copy);
    frames(1);
    EXPECT_EQ(world().findWithTag("Car"), nullptr);
    // A was never given a tag, so "Untagged" is what an object starts with. Deep carries it as
    // well but comes after its parent.
    EXPECT_EQ(world().findWithTag("Untagged"), a);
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
    // Compared after the refused load: an object left over from a half-built scene would raise the
    // count.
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
    // The refusal has to come before any object is woken, so a probe labelled Early may not have
    // left a line.
    EXPECT_TRUE(journal("Early").empty());
    // And the next load still works.
    SceneManager::LoadScene("Second");
    frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
}

// MegaCity is a known scene whose file is missing, Nowhere is no scene's name. BadJson is refused
// with a line number, as there are no objects to name yet; from UnknownComponent on, the message
// gives the path Holder/Inner.
INSTANTIATE_TEST_SUITE_P(
    Engine, RefusedScenes,
    testing::Values(RefusedCase{"MegaCity", {"scene \"MegaCity\" not loaded", "scenes/MegaCity.json does not exist"}},
                    RefusedCase{"Nowhere", {"Nowhere", "no scene"}},
                    RefusedCase{"BadJson", {"BadJson.json:3:", "not valid JSON"}},
                    RefusedCase{"UnknownComponent", {"UnknownComponent.json", "Holder/Inner", "NoSuchThing"}},
                    RefusedCase{"UnknownField", {"UnknownField.json", "Holder/Inner", "TestProbe", "nosuch"}},
                    RefusedCase{"WrongType", {"WrongType.json", "Holder/Inner", "TestProbe.value", "\"seven\""}},
                    RefusedCase{"MissingRef", {"MissingRef.json", "Holder/Inner", "TestProbe.other", "Nowhere"}},
                    RefusedCase{"SelfTemplate", {"SelfTemplate.json", "Holder/Inner", "Loop", "contains itself"}},
                    RefusedCase{"BadBinding", {"BadBinding.json", "Holder/Inner", "Button.onClick[0]", "Jump"}},
                    RefusedCase{"BadOverride", {"BadOverride.json", "Holder/Inner: set[0] Lid: TestProbe.ratio", "\"high\""}}));

// "set" on a placed template changes the fields of that copy only: on its root and on children,
// references (into the copy, out to the scene, to a template) and whole lists; a template that
// places another with overrides keeps them, and a scene can override those again.
TEST_F(Scenes, TemplateOverridesChangeOnlyTheirCopy) {
    load("Overrides");
    GameObject* a = GameObject::Find("A");
    TestProbe* tuned = probeAt("Tuned");
    TestProbe* tunedLid = probeAt("Tuned/Lid");
    ASSERT_TRUE(tuned && tunedLid);
    EXPECT_EQ(tuned->value, 3);
    EXPECT_EQ(tuned->label, "TunedRoot");
    // The override replaces the list and does not add to it: the template has one entry, this copy
    // has three.
    ASSERT_EQ(tuned->items.size(), 3u);
    EXPECT_EQ(tuned->items[0].get(), a);
    EXPECT_EQ(tuned->items[1].get(), GameObject::Find("Tuned/Lid"));
    EXPECT_EQ(tuned->items[2].get(), &engine->scenes().templates().get("Marker", "test"));
    EXPECT_EQ(tuned->other.get(), GameObject::Find("Tuned/Lid"));  // not overridden: still into the copy
    EXPECT_FLOAT_EQ(tunedLid->ratio, 0.25f);
    EXPECT_EQ(tunedLid->other.get(), a);
    // Whether a component is enabled can be overridden like any of its fields.
    EXPECT_FALSE(tunedLid->enabled());
    EXPECT_EQ(tunedLid->peer.get(), tuned);
    expectNear(tunedLid->transform().position(), {0, 1, 11});

    // The other copy and the template itself keep the template's values.
    TestProbe* plain = probeAt("Plain");
    EXPECT_EQ(plain->value, 0);
    ASSERT_EQ(plain->items.size(), 1u);
    EXPECT_FLOAT_EQ(probeAt("Plain/Lid")->ratio, 0);
    EXPECT_TRUE(probeAt("Plain/Lid")->enabled());
    // Copies are made from this shared instance, so an override written to it would turn up in
    // every later copy.
    GameObject& crate = engine->scenes().templates().get("Crate", "test");
    EXPECT_EQ(crate.GetComponent<TestProbe>()->value, 0);
    EXPECT_EQ(crate.GetComponent<TestProbe>()->items.size(), 1u);

    // Overrides inside a template, then from the scene over them.
    TestProbe* top = probeAt("Shelf/Stack/Top");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->value, 5);
    EXPECT_EQ(top->peer.get(), probeAt("Shelf/Stack/Top/Lid"));
    // The scene's 9 lies over what the Stack template sets, while the flag set inside that
    // template still holds.
    EXPECT_EQ(probeAt("Shelf/Stack/Top/Lid")->value, 9);
    EXPECT_TRUE(probeAt("Shelf/Stack/Top/Lid")->flag);
    GameObject* stack = world().Instantiate(engine->scenes().templates().get("Stack", "test"), {}, Quat{});
    auto* copyLid = stack->transform().Find("Top/Lid")->gameObject().GetComponent<TestProbe>();
    EXPECT_EQ(copyLid->value, 0);  // the scene's override belongs to the scene's copy
    EXPECT_TRUE(copyLid->flag);
    // Set by an override inside Stack, the reference must lead to this copy's own Lid and not to
    // the one under Shelf.
    EXPECT_EQ(stack->transform().Find("Top")->gameObject().GetComponent<TestProbe>()->peer.get(), copyLid);
}

struct OverrideCase {
    const char* placed;  // the object placed under "A"
    std::vector<std::string> parts;  // all in the one message
};

// A wrong override is refused naming the file, the placed object's path, the entry and the field.
TEST_F(Scenes, WrongTemplateOverridesAreRefused) {
    // After "set[n]" the message names the child if it was found: "set[0] Lid: " for Lid, but
    // plain "set[0]: " for Lid/Nope, which does not exist. Entries count from 0, so the repeated
    // value is reported at set[1]. For BadStack both places are named, the object that uses the
    // template and the entry within the template's file.
    const OverrideCase cases[] = {
        {R"({"template": "Crate", "name": "Kid", "set": [{"object": "Lid/Nope", "component": "TestProbe", "value": 1}]})",
         {"A/Kid: set[0]: ", "template \"Crate\" has no object \"Lid/Nope\""}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"component": "NoSuchThing", "value": 1}]})",
         {"A/Kid: set[0]: ", "unknown component \"NoSuchThing\""}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"object": "Lid", "component": "Button", "interactable": false}]})",
         {"A/Kid: set[0] Lid: ", "\"Lid\" of template \"Crate\" has no Button"}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"component": "TestProbe", "nosuch": 1}]})",
         {"A/Kid: set[0]: ", "TestProbe has no field \"nosuch\""}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"component": "TestProbe", "value": "seven"}]})",
         {"A/Kid: set[0]: TestProbe.value: ", "\"seven\""}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"component": "TestProbe", "enabled": 1}]})",
         {"A/Kid: set[0]: TestProbe.enabled: ", "true or false"}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"object": "Lid", "component": "TestProbe", "other": {"ref": "Nowhere"}}]})",
         {"A/Kid: set[0] Lid: TestProbe.other: ", "\"Nowhere\""}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"component": "TestProbe", "items": [{"ref": "A"}, 3]}]})",
         {"A/Kid: set[0]: TestProbe.items[1]: "}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"value": 1}]})", {"A/Kid: set[0]: ", "say which component"}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"component": "TestProbe"}]})",
         {"A/Kid: set[0]: ", "names no field"}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"object": 3, "component": "TestProbe", "value": 1}]})",
         {"A/Kid: set[0]: ", "\"object\" must be"}},
        {R"({"template": "Crate", "name": "Kid", "set": ["TestProbe"]})", {"A/Kid: set[0]: ", "an entry must be"}},
        {R"({"template": "Crate", "name": "Kid", "set": [{"component": "TestProbe", "value": 1},
                                                      {"component": "TestProbe", "value": 2}]})",
         {"A/Kid: set[1]: ", "TestProbe.value is set twice"}},
        {R"({"template": "Crate", "name": "Kid", "set": {"component": "TestProbe", "value": 1}})",
         {"A/Kid: ", "\"set\" must be a list"}},
        {R"({"name": "Kid", "set": [{"component": "TestProbe", "value": 1}]})", {"A/Kid: ", "places none"}},
        {R"({"template": "BadStack", "name": "Kid"})",
         {"A/Kid: in template \"BadStack\"", "BadStack.json: BadStack/Top: set[0] Lid: TestProbe.flag: ", "\"yes\""}},
    };
    // One loader takes all the cases in turn, so a refused text must leave nothing behind that
    // changes the next message.
    SceneLoader loader(engine->scenes().templates());
    for (const auto& c : cases) {
        // Every case is placed as a child of A, which is why the messages give its path as A/Kid.
        std::string text =
            std::string(R"({"objects": [{"name": "A", "components": [{"type": "TestProbe"}], "children": [)") + c.placed +
            "]}]}";
        try {
            loader.loadSceneText(text, "inline.json");
            ADD_FAILURE() << c.placed << " was accepted";
        } catch (const EngineError& e) {
            std::string msg = e.what();
            // rfind from position 0 finds the text only at the very start, so the message has to
            // open with the name given to loadSceneText.
            EXPECT_EQ(msg.rfind("inline.json: ", 0), 0u) << msg;
            for (const auto& part : c.parts) EXPECT_NE(msg.find(part), std::string::npos) << msg << "\nlacks: " << part;
        }
    }
    // Not even A was woken, though it is valid and comes before the faulty child.
    EXPECT_TRUE(journal().empty());
}

// Each kind of field value refuses a value of another kind, naming where.
TEST_F(Scenes, FieldValuesOfTheWrongKindAreRefused) {
    // Several values come close: 1.5 for a whole number, 1 for true, a bare name for a reference,
    // one reference for a list of them. The last has the right form but asks for a Transform where
    // the field holds a TestProbe. A bad list entry is named by its index, from 0.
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
    // The text before the brackets is 102 characters long and already 7 levels deep. That leaves
    // 57 brackets within the limit of 64; the 58th, at column 102 + 58 = 160, is the one refused.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, a valid layer; 18446744073709551615
    // is 2^64 - 1 and would wrap to -1. 1e39 fits a double but not a float, so the field refuses
    // it by name. 1e400 does not even fit a double, so it is refused while the text is being read,
    // with line and column in place of a path.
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
        // The columns 103 and 160 in the expected messages count from the start of this text, so a
        // change to its wording or spacing moves them.
        std::string text = R"({"objects": [{"name": "A", "children": [{"name": "Kid", )" + field + "}]}]}";
        try {
            loader.loadSceneText(text, "inline.json");
            // Cut short because the deeply nested case is over 400,000 characters long.
            ADD_FAILURE() << field.substr(0, 80) << " was accepted";
        } catch (const EngineError& e) {
            // Compares the start of the message exactly; some cases leave out the range that
            // follows.
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << field.substr(0, 80);
        }
    }
    EXPECT_TRUE(journal().empty());
}

TEST_F(Scenes, AFolderWhereASceneOrTemplateShouldBeIsRefusedByName) {
    // The folder bears the very name the file would have, so a check that the path exists is not
    // enough to refuse it.
    std::filesystem::create_directories(dataDir + "/assets/scenes/Odd.json");
    std::filesystem::create_directories(dataDir + "/assets/templates/Crate.json");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(dataDir + "/assets/scenes/UsesCrate.json") << R"({"objects": [{"template": "Crate"}]})";
    // A library of its own, reading the folder prepared above.
    TemplateLibrary templates(dataDir + "/assets/templates");
    SceneLoader loader(templates);
    // Odd is itself the folder. UsesCrate is a proper file, and the folder is met only when its
    // template is fetched, so the message names the template first.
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
