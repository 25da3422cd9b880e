// Screens of any shape, in a real window (run under Xvfb): at 1280x720, 2400x1080, 1080x2400 and
// 800x600, and on a tall phone with a notch, the menu scene's screens and popups, the garage, and
// the two test tracks with their driving controls in each steering mode. On every screen each
// active control (button, toggle, held driving control) lies fully in the screen's safe area,
// each label too, and no two of them overlap.
//
// What counts: two rectangles overlap when they share an area wider and taller than a hundredth
// of a pixel; touching edges do not. A label inside its own button, or a control inside the
// card it belongs to (a lock overlay over its card), is part of that widget, not beside it.
// Something is out of sight, and so not checked, only when a backdrop or dialog drawn later
// covers it whole (an image that takes the clicks and is no control itself: a popup's backdrop,
// the ad card, a dialog over its panel), or when it is a label of a widget that this same widget
// covers with a nearly opaque overlay (a locked card's dim cover over its title). A control never
// hides what it covers: a banner over the gold counts as overlapping it.
// With HV_WINDOW_SCREENSHOT_DIR set, every checked screen is also saved there as PNG.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/WindowedRun.h"
#include "engine/services/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "engine/window/Screenshot.h"
#include "kits/BikeControlPanel.h"
#include "kits/DrivingControls.h"
#include "kits/SteeringWheel.h"
#include "kits/VehicleSettings.h"
#include "state/MConstants.h"

namespace hv {
namespace {

struct Shape {
    const char* name;
    int width, height;
    const char* safeArea;  // the ui.safeArea setting, or empty
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

template <class T>
const T* live(const GameObject& g) {
    const T* c = g.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool isAncestor(const GameObject& a, const GameObject& of) {
    for (const GameObject* p = of.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

// The nearest button or toggle above g (g itself when `self`), or null.
const GameObject* enclosingWidget(const GameObject& g, bool self) {
    for (const GameObject* p = self ? &g : g.parent(); p; p = p->parent())
        if (live<Button>(*p) || live<Toggle>(*p)) return p;
    return nullptr;
}

bool contains(const UiRect& outer, const UiRect& inner, float slack = 0.01f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool overlap(const UiRect& a, const UiRect& b) {
    float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0.01f && h > 0.01f;
}

std::string show(const UiRect& r) {
    std::ostringstream s;
    s << "[" << r.x << "," << r.y << " " << r.w << "x" << r.h << "]";
    return s.str();
}

class ScreenShapes : public testing::TestWithParam<Shape> {
protected:
    static void SetUpTestSuite() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) skipReason_ = std::string("no display: ") + SDL_GetError();
        else SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        char folder[] = "/tmp/hv-shapes-XXXXXX";
        dataDir_ = mkdtemp(folder);
        VehicleSettings::ResetToDefaults();
    }
    void TearDown() override {
        run_.reset();
        session_.reset();
        VehicleSettings::ResetToDefaults();
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
    }

    // The game on `scene` in a window of this test's shape, scripted (the player's input is not
    // read), at the cheapest quality: only the UI's placement matters here.
    void start(const std::string& scene) {
        run_.reset();
        session_.reset();
        MConstants::ResetForNewRun();
        SessionConfig c;
        c.dataDir = dataDir_;
        c.assetsDir = GameSession::defaultAssetsDir();
        c.echoLog = false;
        if (*GetParam().safeArea) c.sets.push_back(std::string("ui.safeArea=") + GetParam().safeArea);
        c.sets.push_back("ads.loadDelay=0.2");
        c.dt = 0.1;  // few frames drawn: only where the widgets end up matters
        session_ = std::make_unique<GameSession>(c);
        run_ = std::make_unique<WindowedRun>(*session_, GetParam().width, GetParam().height, false);
        ASSERT_EQ(run_->width(), GetParam().width);
        ASSERT_EQ(run_->height(), GetParam().height);
        std::string error;
        ASSERT_TRUE(session_->loadScene(scene, error)) << error;
        run_->setScripted(true);
        QualitySettings::SetQualityLevel(0);
        session_->frames(3);
        ASSERT_EQ(session_->engine().input().screenSize(),
                  (Vec2{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}));
    }

    // Plays a few lines of scenario script, as a player would click through the screens.
    void play(const std::string& name, const std::string& lines) {
        std::ostringstream out, err;
        ScenarioRunner runner(*session_, out, err);
        int status = runner.run(ScenarioScript::parse(lines, name));
        ASSERT_EQ(status, 0) << GetParam().name << " " << name << ": " << err.str();
    }

    World& world() { return session_->engine().world(); }
    GameObject& object(const std::string& path) {
        GameObject* g = world().findPath(path);
        EXPECT_TRUE(g) << path;
        return *g;
    }

    // The held driving controls of the kits' panels in the scene.
    std::vector<const GameObject*> heldControls() {
        std::vector<const GameObject*> out;
        auto add = [&](const Handle<GameObject>& h) {
            if (const GameObject* g = h.get()) out.push_back(g);
        };
        world().forEachObject([&](GameObject& g) {
            if (auto* d = g.GetComponent<DrivingControls>())
                for (auto* h : {&d->gasButton, &d->brakeButton, &d->leftButton, &d->rightButton, &d->steeringWheel,
                                &d->handbrakeButton, &d->NOSButton})
                    add(*h);
            if (auto* b = g.GetComponent<BikeControlPanel>())
                for (auto* h : {&b->gasButton, &b->brakeButton, &b->leftButton, &b->rightButton}) add(*h);
            if (g.GetComponent<SteeringWheel>()) out.push_back(&g);
            return true;
        });
        return out;
    }

    // Checks the screen as it stands; `what` names it in the messages (and the screenshot).
    void check(const std::string& what) {
        ++checked_;
        const UiScreen screen = UiScreen::of(session_->engine().input());
        const UiRect safe = screen.safeRect();
        const auto nodes = UiLayout::build(world(), screen);
        const auto held = heldControls();
        auto isHeld = [&](const GameObject& g) { return std::find(held.begin(), held.end(), &g) != held.end(); };

        struct Item {
            std::size_t node;
            bool control;
        };
        std::vector<Item> items;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const GameObject& g = *nodes[i].object;
            bool control = live<Button>(g) || live<Toggle>(g) || isHeld(g);
            const Text* t = live<Text>(g);
            bool label = t && t->text.find_first_not_of(' ') != std::string::npos;
            if ((control || label) && !outOfSight(nodes, i)) items.push_back({i, control});
        }
        std::vector<std::string> faults;
        for (const Item& it : items) {
            const UiNode& n = nodes[it.node];
            if (!contains(safe, n.rect))
                faults.push_back(n.object->path() + " " + show(n.rect) + " is not fully on screen " + show(safe));
        }
        for (std::size_t a = 0; a < items.size(); ++a)
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                const UiNode& na = nodes[items[a].node];
                const UiNode& nb = nodes[items[b].node];
                if (isAncestor(*na.object, *nb.object) || isAncestor(*nb.object, *na.object)) continue;
                if (overlap(na.rect, nb.rect))
                    faults.push_back(na.object->path() + " " + show(na.rect) + " overlaps " + nb.object->path() + " " +
                                     show(nb.rect));
            }
        int controls = 0;
        for (const Item& it : items) controls += it.control;
        EXPECT_GT(controls, 0) << GetParam().name << " " << what << ": no control on screen";
        std::string all;
        for (const auto& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << GetParam().name << " " << what << ":" << all;
        saveIfAsked(what);
    }

    // Drawn over by a later backdrop or dialog (an image that takes the clicks, not itself a
    // control), or a label covered by a nearly opaque overlay of its own widget.
    static bool outOfSight(const std::vector<UiNode>& nodes, std::size_t i) {
        const GameObject& g = *nodes[i].object;
        const GameObject* owner = live<Button>(g) || live<Toggle>(g) ? nullptr : enclosingWidget(g, false);
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            const GameObject& over = *nodes[j].object;
            if (isAncestor(g, over)) continue;
            const Image* img = live<Image>(over);
            bool control = live<Button>(over) || live<Toggle>(over);
            if (img && img->raycastTarget && !control && contains(nodes[j].rect, nodes[i].rect)) return true;
            if (owner && img && img->color.a >= 0.75f && enclosingWidget(over, false) == owner &&
                contains(nodes[j].rect, nodes[i].rect))
                return true;
        }
        return false;
    }

    void saveIfAsked(const std::string& what) {
        const char* dir = std::getenv("HV_WINDOW_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        std::string file = std::string(GetParam().name) + "-" + std::to_string(checked_) + "-" + what + ".png";
        for (char& ch : file)
            if (ch == ' ' || ch == ',' || ch == '/') ch = '_';
        session_->frame();  // draws what the check saw
        Screenshot::savePng(run_->capture(), std::filesystem::path(dir) / file);
    }

    // Shows one popup of the menu scene as the game would, checks it and hides it again.
    void checkPopup(const std::string& path) {
        GameObject& popup = object(path);
        popup.SetActive(true);
        check(popup.name());
        popup.SetActive(false);
    }

    static std::string skipReason_;
    std::string dataDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<WindowedRun> run_;
    int checked_ = 0;
};
std::string ScreenShapes::skipReason_;

// A failed step ends the walk: the screens after it would not be the ones named.
#define PLAY(name, lines) ASSERT_NO_FATAL_FAILURE(play(name, lines))

TEST_P(ScreenShapes, TheMenusPopupsAndGarageFitAndNothingOverlaps) {
    start("UIScene");
    PLAY("banner", "until active AdCanvas/Banner within 3\n");
    check("main menu");
    PLAY("share", "click bound:MainMenuManager.shareText\nexpect active ref:MainMenuManager.shareNotice\n");
    check("share notice");
    PLAY("settings", "click bound:MainMenuManager.openSettings\n");
    check("settings popup");
    PLAY("quality", "click bound:SettingMenuManger.ToggleQuality\nexpect active ref:SettingMenuManger.qualityDialog\n");
    check("settings quality dialog");
    PLAY("free gold", "wait 1.2\nclick bound:MainMenuManager.CloseSubMenu\nclick bound:MainMenuManager.AdGold\n");
    check("free gold popup");
    PLAY("privacy", "click PopupCanvas/Popups/FreeGoldPopup/Panel/CancelButton\n"
                    "click bound:MainMenuManager.PrivacyPolicyGame\n");
    check("privacy policy popup");
    PLAY("records", "click PopupCanvas/Popups/PrivacyPolicyPopup/Panel/CloseButton\n"
                    "click bound:MainMenuManager.ShowLeaderBoard\nexpect active PopupCanvas/Leaderboard\n");
    check("records board");
    PLAY("browser", "click bound:MainMenuManager.CloseLeaderBoard\nclick bound:MainMenuManager.RateUs\n"
                    "expect active ref:MainMenuManager.shareNotice\n");
    check("opening the browser");
    PLAY("exit", "wait 2.2\npress escape\nexpect active PopupCanvas/ExitMenu\n");
    check("exit menu");
    PLAY("developer", "click bound:MainMenuManager.CloseExitMenu\nkey down ctrl\nkey down shift\npress d\n"
                      "key up shift\nkey up ctrl\nframes 1\nexpect active PopupCanvas/DeveloperPanel\n");
    check("developer panel");
    const std::pair<const char*, const char*> panels[] = {
        {"openSettings", "closeSettings"}, {"openCarUnlockPopup", "closeCarUnlockPopup"},
        {"openGameModesMenu", "closeGameModesMenu"}, {"StartMenuDrive", "BackToStartMenu"}};
    for (auto [open, close] : panels) {
        PLAY(open, std::string("click bound:MenuScript.") + open + "\n");
        check(std::string("developer panel ") + open);
        PLAY(close, std::string("click bound:MenuScript.") + close + "\n");
    }
    PLAY("close developer", "key down ctrl\nkey down shift\npress d\nkey up shift\nkey up ctrl\nframes 1\n"
                            "expect inactive PopupCanvas/DeveloperPanel\n");

    PLAY("garage", "click bound:MainMenuManager.StartMenuDrive\nexpect active Garage/GarageCanvas/VehicleMenu\n");
    check("garage");
    PLAY("upgrade", "click bound:GarageMenu.UpgradeVehicle\nexpect active PopupCanvas/Popups/CarUpgradePopup\n");
    check("car upgrade popup");
    PLAY("locked car", "click PopupCanvas/Popups/CarUpgradePopup/Panel/CancelButton\n"
                       "click bound:VehicleMenuManager.loadNextCar\nwait 1.6\nexpect active ref:VehicleMenuManager.BuyButton\n");
    check("garage locked vehicle");
    PLAY("out of cash", "click bound:GarageMenu.BuyVehicle\nexpect active PopupCanvas/Popups/OutOfCashPopup\n");
    check("out of cash popup");
    PLAY("off-road", "click PopupCanvas/Popups/OutOfCashPopup/Panel/OkButton\nclick bound:VehicleMenuManager.loadPreviousCar\n"
                     "click bound:GarageMenu.ShowOffRoadGarage\nexpect active Garage/GarageCanvas/VehicleMenu/OffRoadGarage\n");
    check("off-road garage");
    PLAY("modes", "click bound:GarageMenu.ShowCityGarage\nwait 1.6\nexpect profile CurrentSelectedVehicle == 1\n"
                  "click bound:GarageMenu.Play\nexpect active Canvas/ModeSelectionMenu\n");
    check("mode selection");
    PLAY("locked mode", "click bound:ModeSelectionMenu.showEndlessLockInfo\n"
                        "expect active Canvas/ModeSelectionMenu/EndlessModeInfo\n");
    check("free drive locked");
    PLAY("environments", "click bound:ModeSelectionMenu.hideEndlessLockInfo\nclick bound:ModeSelectionMenu.SelectMode(2)\n"
                         "expect active Canvas/EnvironmentSelection\n"
                         "until active Canvas/EnvironmentSelection/LevelList/Grid/Level2/Video within 3\n");
    check("environments and level list");
    PLAY("locked level", "click Canvas/EnvironmentSelection/LevelList/Grid/Level5\n"
                         "expect active ref:MainMenuManager.shareNotice\n");
    check("locked level notice");
    PLAY("locked environment", "click Canvas/EnvironmentSelection/Environments/OffRoad\n"
                               "expect active PopupCanvas/Popups/OutOfCashPopup\n");
    check("environment out of cash");
    PLAY("back", "press escape\nexpect inactive PopupCanvas/Popups/OutOfCashPopup\n");
    // The popups the menu opens from its other flows, each as it shows over the level list.
    for (const char* popup : {"CarUnlockPopup", "EnvUnlockPopup", "LoadingPopup", "CongratsPopup", "LevelUpPopup",
                              "LevelUnlockPopup", "NoVideoPopup", "ViewingAdPopup"})
        checkPopup(std::string("PopupCanvas/Popups/") + popup);
}

TEST_P(ScreenShapes, TheDrivingControlsFitInEverySteeringMode) {
    start("Race_Track_01");
    struct Mode {
        const char* name;
        bool tilt, wheel;
    } modes[] = {{"car, buttons", false, false}, {"car, tilt", true, false}, {"car, steering wheel", false, true}};
    for (const Mode& m : modes) {
        VehicleSettings::useAccelerometerForSteering = m.tilt;
        VehicleSettings::useSteeringWheelForSteering = m.wheel;
        session_->frames(2);
        check(m.name);
    }
    VehicleSettings::ResetToDefaults();
    start("Race_Track_02-2");
    check("bike");
}

INSTANTIATE_TEST_SUITE_P(Window, ScreenShapes,
                         testing::Values(Shape{"1280x720", 1280, 720, ""}, Shape{"2400x1080", 2400, 1080, ""},
                                         Shape{"1080x2400", 1080, 2400, ""}, Shape{"800x600", 800, 600, ""},
                                         Shape{"1080x2400_notch", 1080, 2400, R"({"top": 96, "bottom": 48})"}));

}  // namespace
}  // namespace hv
