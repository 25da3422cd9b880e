/*
 * Turns touches, keys and tilt into one set of driving inputs each frame and hands them to the
 * cars in carControllers. Update runs the chain: the optional frameRule, the button layout for the
 * steering mode, reading the inputs, feeding the cars and showing the first car's state. Layout
 * and reading both branch on the VehicleSettings switches, and the layout goes first because it
 * settles which mode wins. Cars are held by handle, so entries can go dead, and the loops over the
 * list skip those.
 */
#include "kits/DrivingControls.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "kits/DrivingKeys.h"
#include "kits/HudOutline.h"
#include "kits/SteeringWheel.h"
#include "kits/TouchArea.h"
#include "kits/VehicleSettings.h"
#include "engine/ui/RectTransform.h"

namespace hv {

Handle<DrivingControls> DrivingControls::Instance;
std::function<bool(DrivingControls&)> DrivingControls::frameRule;

HV_REGISTER(DrivingControls, Behaviour) {
    t.field("gasButton", &DrivingControls::gasButton)
        .field("brakeButton", &DrivingControls::brakeButton)
        .field("leftButton", &DrivingControls::leftButton)
        .field("rightButton", &DrivingControls::rightButton)
        .field("steeringWheel", &DrivingControls::steeringWheel)
        .field("handbrakeButton", &DrivingControls::handbrakeButton)
        .field("NOSButton", &DrivingControls::NOSButton)
        .field("gearButton", &DrivingControls::gearButton)
        .field("cameraBtn", &DrivingControls::cameraBtn)
        .field("orgBrakeButtonPos", &DrivingControls::orgBrakeButtonPos)
        .field("isHandBreakByGameOver", &DrivingControls::isHandBreakByGameOver)
        .field("tiltSensitivity", &DrivingControls::tiltSensitivity)
        .field("carControllers", &DrivingControls::carControllers)
        .field("gearIndicator", &DrivingControls::gearIndicator)
        .field("nitroGauge", &DrivingControls::nitroGauge)
        .field("gearSprite", &DrivingControls::gearSprite)
        .field("outlineLabels", &DrivingControls::outlineLabels)
        .op("RefreshVehicleList", &DrivingControls::RefreshVehicleList)
        .op("ShiftGear", &DrivingControls::ShiftGear);
}

namespace {
const Color kDriveColor{0.45f, 1, 0.5f, 1};
const Color kReverseColor{1, 0.62f, 0.15f, 1};
const Color kNitroColor{0.35f, 0.85f, 1, 1};
}  // namespace

void DrivingControls::Awake() {
    Instance = this;
    // Read before ArrangeForSteering can move the brake, since home() is built from it. A brake
    // without a RectTransform leaves the default anchors in place.
    if (placeOf(brakeButton, brakeHome_)) orgBrakeButtonPos = brakeHome_.anchoredPosition;
    decorate();
}

GameObject* DrivingControls::makeChild(GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                                       Vec2 sizeDelta, Vec2 position) {
    World* w = gameObject().world();
    if (!w) return nullptr;
    GameObject* g = w->CreateObject(name, &parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = sizeDelta;
    rt->anchoredPosition = position;
    return g;
}

void DrivingControls::decorate() {
    if (GameObject* gear = gearButton.get()) {
        if (!gearSprite.empty())
            if (auto* icon = gear->GetComponent<Image>()) icon->sprite = gearSprite;
        if (!gearIndicator) {
            // A letter badge in the button's lower-right corner, inside its rectangle.
            if (GameObject* g = makeChild(*gear, "GearState", {1, 1}, {1, 1}, {36, 36}, {0, 0})) {
                g->GetComponent<RectTransform>()->pivot = {1, 1};
                auto* t = g->AddComponent<Text>();
                t->fontSize = 34;
                t->bold = true;
                t->text = "D";
                t->color = kDriveColor;
                gearIndicator = t;
            }
        }
    }
    if (GameObject* nos = NOSButton.get(); nos && !nitroGauge) {
        // A dark groove along the bottom edge and the gauge in it.
        if (GameObject* groove = makeChild(*nos, "NitroGroove", {0, 1}, {1, 1}, {-20, 12}, {0, -10})) {
            auto* back = groove->AddComponent<Image>();
            back->color = {0, 0, 0, 0.55f};
            back->raycastTarget = false;
            if (GameObject* g = makeChild(*groove, "NitroGauge", {0, 0}, {1, 1}, {-4, -4}, {0, 0})) {
                auto* bar = g->AddComponent<Image>();
                bar->color = kNitroColor;
                bar->fillMethod = FillMethod::Horizontal;
                bar->raycastTarget = false;
                nitroGauge = bar;
            }
        }
    }
    // Comes last so that the letter and gauge made above already exist and can get a rim too when
    // they sit under this object.
    if (outlineLabels) HudOutline::apply(gameObject());
}

CarController* DrivingControls::firstCar() const {
    for (const auto& c : carControllers)
        if (CarController* car = c.get()) return car;
    return nullptr;
}

void DrivingControls::ShowCarState() {
    CarController* car = firstCar();
    if (Text* t = gearIndicator.get()) {
        bool reverse = car && car->reverseGear;
        t->text = reverse ? "R" : "D";
        t->color = reverse ? kReverseColor : kDriveColor;
    }
    // Without a car the gauge shows full, just as the letter falls back to D.
    if (Image* gauge = nitroGauge.get()) gauge->setFillAmount(car ? car->nitroLeft() : 1.0f);
}

void DrivingControls::Start() {
    if (carControllers.empty()) RefreshVehicleList();
}

void DrivingControls::RefreshVehicleList() {
    carControllers.clear();
    World* w = gameObject().world();
    if (!w) return;
    w->forEachObject([&](GameObject& g) {
        for (CarController* c : g.GetComponents<CarController>()) carControllers.emplace_back(c);
        return true;
    });
}

void DrivingControls::ShiftGear() {
    for (auto& c : carControllers)
        if (CarController* car = c.get()) car->ShiftGear();
}

bool DrivingControls::held(const Handle<GameObject>& button) {
    GameObject* g = button.get();
    return g && TouchArea::held(*g);
}

void DrivingControls::setActive(const Handle<GameObject>& button, bool on) {
    // Switches only on a change, as the layout asks for this every frame.
    if (GameObject* g = button.get(); g && g->activeSelf() != on) g->SetActive(on);
}

bool DrivingControls::placeOf(const Handle<GameObject>& button, Place& out) {
    GameObject* g = button.get();
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    // On failure out is left untouched, which Awake relies on to keep the default home.
    if (!rt) return false;
    out = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition};
    return true;
}

// The brake takes the whole place, anchors included: the left button sits at the bottom-left
// corner and the brake's home is at the bottom right, so an offset alone would put it off screen.
void DrivingControls::moveBrakeTo(const Place& place) {
    if (GameObject* b = brakeButton.get())
        if (auto* rt = b->GetComponent<RectTransform>()) {
            // The brake's size is not part of Place, so it keeps its own wherever it goes.
            rt->anchorMin = place.anchorMin;
            rt->anchorMax = place.anchorMax;
            rt->pivot = place.pivot;
            rt->anchoredPosition = place.anchoredPosition;
        }
}

void DrivingControls::ArrangeForSteering() {
    GameObject* wheel = steeringWheel.get();
    GameObject* left = leftButton.get();
    if (VehicleSettings::useSteeringWheelForSteering) {
        // With both switches on, the wheel wins. Clearing the tilt switch changes the shared
        // setting, so ReadInputs then sees a single mode.
        VehicleSettings::useAccelerometerForSteering = false;
        if (wheel && !wheel->activeSelf()) {
            wheel->SetActive(true);
            // The brake goes home at the moment the wheel appears; later frames in this mode leave
            // its place alone.
            moveBrakeTo(home());
        }
        setActive(leftButton, false);
        setActive(rightButton, false);
    } else if (VehicleSettings::useAccelerometerForSteering) {
        // The left button is hidden in this mode and the brake takes over its place. The hidden
        // button keeps its rectangle, so it can be read again every frame.
        if (Place there; placeOf(leftButton, there)) moveBrakeTo(there);
        setActive(steeringWheel, false);
        setActive(leftButton, false);
        setActive(rightButton, false);
    } else {
        setActive(steeringWheel, false);
        // A hidden left button marks the switch back from another mode, so the brake gives up that
        // place as the button returns to it.
        if (left && !left->activeSelf()) {
            moveBrakeTo(home());
            left->SetActive(true);
        }
        setActive(rightButton, true);
    }
}

void DrivingControls::ReadInputs() {
    // The stronger source counts, so a touch and a half-pressed axis do not add up beyond 1.
    gas_ = std::max(held(gasButton) ? 1.0f : 0.0f, DrivingKeys::gas());
    brake_ = std::max(held(brakeButton) ? 1.0f : 0.0f, DrivingKeys::brake());
    float steer = 0;
    if (VehicleSettings::useSteeringWheelForSteering) {
        if (GameObject* w = steeringWheel.get())
            if (auto* sw = w->GetComponent<SteeringWheel>(); sw && w->activeInHierarchy()) steer = sw->input();
    } else if (VehicleSettings::useAccelerometerForSteering) {
        // At a sensitivity of 2.5 a sideways reading of 0.2 gives 0.5, and 0.4 or more gives full
        // lock.
        steer = std::clamp(Input::Acceleration().x * tiltSensitivity, -1.0f, 1.0f);
    } else {
        steer = (held(rightButton) ? 1.0f : 0.0f) - (held(leftButton) ? 1.0f : 0.0f);
    }
    // Keys or a controller axis override the on-screen steering as soon as they are not zero.
    if (float keys = DrivingKeys::steer(); keys != 0) steer = keys;
    steer_ = steer;
    handbrake_ = isHandBreakByGameOver || held(handbrakeButton) || DrivingKeys::handbrake() ? 1.0f : 0.0f;
    nitro_ = held(NOSButton) || DrivingKeys::nitro();
}

void DrivingControls::FeedCars() {
    bool live = false;
    for (auto& c : carControllers) {
        CarController* car = c.get();
        if (!car) continue;
        live = true;
        // A car that may not be controlled still counts as live, but gets no inputs written.
        if (!car->canControl) continue;
        car->gasInput = gas_;
        car->brakeInput = brake_;
        car->steerInput = steer_;
        car->handbrakeInput = handbrake_;
        car->boostInput = nitro_;
    }
    // Every handle is dead, for instance after the cars were replaced, so the scene is searched
    // again and the cars found get inputs from the next frame. An empty list is left alone, which
    // spares a search each frame; cars added later then need a call to RefreshVehicleList.
    if (!live && !carControllers.empty()) RefreshVehicleList();
}

void DrivingControls::Update() {
    // Calling an empty std::function throws, hence the first test. When the rule answers false,
    // nothing is written and the cars are left with the inputs fed last.
    if (frameRule && !frameRule(*this)) return;
    ArrangeForSteering();
    ReadInputs();
    FeedCars();
    ShowCarState();
}

void DrivingControls::OnDisable() {
    // Without this the cars would be left with the last inputs fed, such as a held gas, once
    // Update stops running. The release goes to every live car in the list, whatever its
    // canControl says.
    gas_ = brake_ = steer_ = handbrake_ = 0;
    nitro_ = false;
    for (auto& c : carControllers)
        if (CarController* car = c.get()) car->ReleaseInputs();
}

}  // namespace hv
