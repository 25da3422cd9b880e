// The canvases the layout starts from are kept with the world and found again only when the
// scene's structure changes; what the layout gives stays what a walk of the whole world gives,
// whatever happens to the canvases between two frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCanvases.h"
#include "engine/ui/UiLayout.h"

namespace hv::test {
namespace {

const UiScreen kScreen{{1600, 900}, {40, 0, 20, 10}};

// The layout's nodes as a walk of every object finds them: the outermost active and enabled
// canvases by sortingOrder, then scene order; each one, then its active objects depth first,
// each at the rectangle its own chain of parents gives it.
std::vector<UiNode> walkedLayout(const World& world, const UiScreen& screen) {
    std::vector<std::pair<int, GameObject*>> canvases;
    world.forEachObject([&](GameObject& g) {
        auto* c = g.GetComponent<Canvas>();
        if (c && c->isActiveAndEnabled() && UiCanvases::rootCanvas(g) == c) canvases.emplace_back(c->sortingOrder, &g);
        return true;
    });
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<UiNode> out;
    std::function<void(GameObject&)> add = [&](GameObject& g) {
        UiRect r;
        EXPECT_TRUE(UiLayout::rectOf(world, g, screen, r)) << g.path();
        out.push_back({&g, r, 1});
        for (const auto& c : g.children())
            if (c->activeInHierarchy()) add(*c);
    };
    for (auto& [order, g] : canvases) add(*g);
    return out;
}

std::vector<std::string> paths(const std::vector<UiNode>& nodes) {
    std::vector<std::string> out;
    for (const UiNode& n : nodes) out.push_back(n.object->path());
    return out;
}

// The canvases the layout starts a tree from, in the order it lays them out.
std::vector<std::string> roots(const std::vector<UiNode>& nodes) {
    std::vector<std::string> out;
    for (const UiNode& n : nodes)
        if (const auto* c = n.object->GetComponent<Canvas>(); c && UiCanvases::rootCanvas(*n.object) == c)
            out.push_back(n.object->name());
    return out;
}

// Back (order 0), Mid (0, later in the scene), Front (5) with a canvas Inner (3) inside it,
// Hidden (2, inactive), Off (1, its canvas disabled), and a plain object among them.
struct CanvasScene {
    Engine engine{EngineOptions{}};
    World& world = engine.world();

    CanvasScene() {
        engine.log().setEcho(false);
        canvas("Back", 0, nullptr);
        GameObject* plain = world.CreateObject("Plain");
        world.CreateObject("Rock", plain);
        canvas("Mid", 0, nullptr);
        GameObject* front = canvas("Front", 5, nullptr);
        canvas("Inner", 3, widget("Panel", front));
        canvas("Hidden", 2, nullptr)->SetActive(false);
        canvas("Off", 1, nullptr)->GetComponent<Canvas>()->setEnabled(false);
    }
    GameObject* canvas(const std::string& name, int order, GameObject* parent) {
        GameObject* g = world.CreateObject(name, parent);
        g->AddComponent<Canvas>()->sortingOrder = order;
        widget(name + "Label", g)->AddComponent<Text>()->text = name;
        return g;
    }
    GameObject* widget(const std::string& name, GameObject* parent) {
        GameObject* g = world.CreateObject(name, parent);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {200, 50};
        rt->anchoredPosition = {static_cast<float>(parent->children().size()) * 30, 40};
        return g;
    }
    GameObject& at(const std::string& path) { return *world.findPath(path); }
    Canvas& canvasAt(const std::string& path) { return *at(path).GetComponent<Canvas>(); }
};

TEST(UiCanvasCache, TheLayoutFollowsEveryChangeToTheCanvasesBetweenTwoFrames) {
    using S = std::vector<std::string>;
    struct Case {
        const char* change;
        std::function<void(CanvasScene&)> apply;
        S roots;
    };
    const Case cases[] = {
        {"nothing", [](CanvasScene&) {}, S{"Back", "Mid", "Front"}},
        {"a canvas added", [](CanvasScene& t) { t.canvas("New", 1, nullptr); }, S{"Back", "Mid", "New", "Front"}},
        {"a canvas put on a plain object",
         [](CanvasScene& t) { t.at("Plain").AddComponent<Canvas>()->sortingOrder = -1; }, S{"Plain", "Back", "Mid", "Front"}},
        {"a canvas destroyed",
         [](CanvasScene& t) {
             t.world.Destroy(&t.at("Mid"));
             t.world.flushDestroyed();
         },
         S{"Back", "Front"}},
        {"a canvas deactivated", [](CanvasScene& t) { t.at("Back").SetActive(false); }, S{"Mid", "Front"}},
        {"an inactive canvas activated", [](CanvasScene& t) { t.at("Hidden").SetActive(true); },
         S{"Back", "Mid", "Hidden", "Front"}},
        {"a disabled canvas enabled", [](CanvasScene& t) { t.canvasAt("Off").setEnabled(true); },
         S{"Back", "Mid", "Off", "Front"}},
        {"the outer canvas disabled", [](CanvasScene& t) { t.canvasAt("Front").setEnabled(false); }, S{"Back", "Mid"}},
        {"a canvas moved into another",
         [](CanvasScene& t) { t.at("Mid").transform().SetParent(&t.at("Front/Panel").transform(), false); },
         S{"Back", "Front"}},
        {"a nested canvas moved out", [](CanvasScene& t) { t.at("Front/Panel/Inner").transform().SetParent(nullptr); },
         S{"Back", "Mid", "Inner", "Front"}},
        {"a canvas moved to the end of the scene",
         [](CanvasScene& t) {
             t.at("Back").transform().SetParent(&t.at("Plain").transform());
             t.at("Plain/Back").transform().SetParent(nullptr);
         },
         S{"Mid", "Back", "Front"}},
        {"a canvas brought to the front", [](CanvasScene& t) { t.canvasAt("Back").sortingOrder = 9; }, S{"Mid", "Front", "Back"}},
        {"a canvas sent to the back", [](CanvasScene& t) { t.canvasAt("Front").sortingOrder = -1; }, S{"Front", "Back", "Mid"}},
        {"two canvases given the same order", [](CanvasScene& t) { t.canvasAt("Mid").sortingOrder = 5; },
         S{"Back", "Mid", "Front"}},
        {"a copy of a canvas made", [](CanvasScene& t) { t.world.Instantiate(t.at("Front")); },
         S{"Back", "Mid", "Front", "Front"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        CanvasScene scene;
        ASSERT_EQ(roots(UiLayout::build(scene.world, kScreen)), (S{"Back", "Mid", "Front"}));  // the cache is made
        c.apply(scene);
        const std::vector<UiNode> nodes = UiLayout::build(scene.world, kScreen);
        EXPECT_EQ(roots(nodes), c.roots);
        const std::vector<UiNode> walked = walkedLayout(scene.world, kScreen);
        ASSERT_EQ(paths(nodes), paths(walked));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const UiRect& a = nodes[i].rect;
            const UiRect& b = walked[i].rect;
            EXPECT_TRUE(std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.w - b.w) < 1e-3f &&
                        std::abs(a.h - b.h) < 1e-3f)
                << nodes[i].object->path();
        }
    }
}

}  // namespace
}  // namespace hv::test
