/*
 * Plays the scene "TestTrack" with simulated keys and stepped time, then checks where the cars,
 * their settings and the camera end up. A test typically builds a TrackSession, sets input, lets
 * simulated seconds pass and reads components back by object path. Input and setting changes are
 * followed by a time step, because the car acts on them as the scene runs. Preset, reset flag and
 * trigger hook are static, so they belong to the program and not to one session. The later tests
 * widen the scope to repeatable runs, spawned vehicle templates and camera views.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TrackSession.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "kits/ChaseCamera.h"
#include "kits/VehicleSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using hv::CarController;
using hv::KeyCode;
using hv::Vec3;

namespace {

// A length is never negative, so -1 marks a path without a Rigidbody and fails the lower-bound
// checks such as ASSERT_GT(speed, 8). Upper-bound checks would accept it, so keep a lower-bound
// check ahead of them.
float speedOf(TrackSession& t, const std::string& path) {
    auto* rb = t.component<hv::Rigidbody>(path);
    return rb ? rb->velocity().length() : -1;
}

TEST(CarController, BrakingStopsTheCarAndHoldsIt) {
    TrackSession t("TestTrack");
    t.hold(KeyCode::UpArrow, 3);
    ASSERT_GT(speedOf(t, "PlayerCar"), 8);
    // The key stays down through the loop and the standstill check. Since the same pedal reverses
    // a standing car, the loop moves in 0.05 s slices and ends on the first reading of 0.1 or
    // less.
    t.input().keyDown(KeyCode::DownArrow);
    double braked = 0;
    // The 5 s cap ends the loop for a car that does not stop; braked is then about 5 and the 3.0
    // limit below fails instead of the test hanging.
    while (speedOf(t, "PlayerCar") > 0.1f && braked < 5) {
        t.seconds(0.05);
        braked += 0.05;
    }
    EXPECT_LT(braked, 3.0) << "from " << speedOf(t, "PlayerCar") << " m/s";
    EXPECT_GT(t.component<CarController>("PlayerCar")->brakeInput, 0);
    // Still held, it stays put a moment before it would reverse.
    Vec3 stopped = t.position("PlayerCar");
    t.seconds(0.2);
    EXPECT_LT(hv::distance(t.position("PlayerCar"), stopped), 0.1f);
    t.input().keyUp(KeyCode::DownArrow);
    // The release shows in brakeInput after the scene has run again, so time must pass before the
    // check.
    t.seconds(0.1);
    EXPECT_EQ(t.component<CarController>("PlayerCar")->brakeInput, 0);
}

TEST(CarController, BrakePedalAtAStandstillReverses) {
    TrackSession t("TestTrack");
    t.seconds(0.5);
    Vec3 start = t.position("PlayerCar");
    t.hold(KeyCode::DownArrow, 3);
    // The car starts out facing +z, so backing away lowers z; it has to cover more than 3 units.
    EXPECT_LT(t.position("PlayerCar").z, start.z - 3);
    EXPECT_LT(t.component<CarController>("PlayerCar")->forwardSpeed(), -5);
}

TEST(CarController, WithControlClearedItIgnoresInputAndBrakesGently) {
    TrackSession t("TestTrack");
    auto* car = t.component<CarController>("PlayerCar");
    t.seconds(0.5);
    Vec3 start = t.position("PlayerCar");
    car->canControl = false;
    t.hold(KeyCode::UpArrow, 3);
    // The 0.3 allowance leaves room for the body settling on its suspension while the held gas key
    // is ignored.
    EXPECT_LT(hv::distance(t.position("PlayerCar"), start), 0.3f);
    EXPECT_EQ(car->gasInput, 0);
    EXPECT_EQ(car->brakeInput, 0);

    // Moving when it is cleared: it rolls to a stop by itself, without wheel lock.
    car->canControl = true;
    t.hold(KeyCode::UpArrow, 3);
    float moving = speedOf(t, "PlayerCar");
    ASSERT_GT(moving, 8);
    car->canControl = false;
    t.seconds(1);
    float after1s = speedOf(t, "PlayerCar");
    EXPECT_LT(after1s, moving);
    // For example, a car moving at 15 must read between 6 and 15 after this second: it slows, but
    // loses less than 9.
    EXPECT_GT(after1s, moving - 9);  // gentle: far less than a full stop in one second
    t.seconds(10);
    EXPECT_LT(speedOf(t, "PlayerCar"), 0.2f);
}

TEST(CarController, SteeringTurnsTheCar) {
    // A new session for each key gives both turns the same starting heading, so the sign of the
    // yaw depends on the key alone.
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow}) {
        TrackSession t("TestTrack");
        t.input().keyDown(KeyCode::UpArrow);
        t.seconds(1.5);
        t.hold(k, 1);
        // Euler angles may come back as 0 to 360. The remainder folds them into -180 to 180, so a
        // left turn read as 350 becomes -10 and can be compared with -8.
        float yaw = std::remainder(t.find("PlayerCar")->transform().eulerAngles().y, 360.0f);
        if (k == KeyCode::RightArrow) EXPECT_GT(yaw, 8);
        else EXPECT_LT(yaw, -8);
    }
}

TEST(CarController, TriggerContactsReachTheGameHook) {
    TrackSession t("TestTrack");
    std::vector<std::string> seen;
    // Contacts are stored in the order they happen as "car>other", so the front entry shows which
    // trigger was touched first.
    CarController::onTriggerContact = [&](CarController& car, hv::Collider& other) {
        seen.push_back(car.gameObject().name() + ">" + other.gameObject().name());
    };
    t.hold(KeyCode::UpArrow, 5);  // over the lap line at z = 100
    // This has to be an ASSERT: front() on an empty vector is undefined, so the test must end here
    // when nothing was recorded.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "PlayerCar>LapLine");
}

TEST(CarController, ResetPutsTheCarBackOnItsWheelsOnce) {
    TrackSession t("TestTrack");
    t.seconds(0.5);
    hv::GameObject* car = t.find("PlayerCar");
    // With a roll of 170 degrees the up vector's y is cos 170, about -0.98. The reset must bring
    // it to 1 while keeping the yaw of 30.
    car->transform().setRotation(hv::Quat::euler(0, 30, 170));  // on its roof
    auto* cc = car->GetComponent<CarController>();
    cc->ResetVehicle();
    EXPECT_TRUE(hv::VehicleSettings::isResetting);
    EXPECT_NEAR(car->transform().up().y, 1, 1e-3f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 30, 0.5f);
    // While the flag is set, another reset does nothing.
    car->transform().setRotation(hv::Quat::euler(0, 30, 90));
    cc->ResetVehicle();
    // A roll of 90 degrees leaves up.y at about 0, whereas a reset that ran would have made it 1.
    EXPECT_LT(car->transform().up().y, 0.1f);
    // No simulated time passes in this part, so the test clears the flag by hand to let the next
    // reset through.
    hv::VehicleSettings::isResetting = false;
    cc->ResetVehicle();
    EXPECT_NEAR(car->transform().up().y, 1, 1e-3f);
}

TEST(VehicleSettings, BehaviourPresets) {
    hv::VehicleSettings::ResetToDefaults();
    for (int i = 0; i < hv::VehicleSettings::kBehaviorCount; ++i) {
        EXPECT_TRUE(hv::VehicleSettings::SetBehavior(i));
        EXPECT_EQ(hv::VehicleSettings::behaviorIndex, i);
    }
    for (int bad : {-1, 6, 100}) {
        EXPECT_FALSE(hv::VehicleSettings::SetBehavior(bad));
        // The loop above ended on index 5, the last valid one. A refused index must leave that
        // choice in place, not clamp or clear it.
        EXPECT_EQ(hv::VehicleSettings::behaviorIndex, 5);
    }
    hv::VehicleSettings::ResetToDefaults();
}

TEST(VehicleSettings, ThePresetSetsTheTyresGrip) {
    TrackSession t("TestTrack");
    auto* car = t.component<CarController>("PlayerCar");
    float base = 0;
    std::vector<float> grip;
    for (int preset : {1, 4}) {  // simulator, drift
        hv::VehicleSettings::SetBehavior(preset);
        t.seconds(0.1);
        grip.push_back(car->wheels[0]->sidewaysFriction.stiffness);
        // Dividing the stiffness by the preset's factor recovers the tyre's own base, here from
        // the last preset applied. Say the base is 2 and the factors 1.2 and 0.8: the grips are
        // 2.4 and 1.6, 1.6 / 0.8 gives 2, and 2 * 1.2 matches the first grip. Factors that piled
        // up from one preset to the next would break this match.
        base = grip.back() / hv::VehicleSettings::preset(preset).sidewaysGrip;
    }
    EXPECT_GT(grip[0], grip[1]);
    EXPECT_NEAR(grip[0], base * hv::VehicleSettings::preset(1).sidewaysGrip, 1e-4f);
}

TEST(ChaseCamera, FollowsFromBehindAndCyclesItsViews) {
    TrackSession t("TestTrack");
    t.hold(KeyCode::UpArrow, 4);
    t.seconds(1);
    hv::GameObject* car = t.find("PlayerCar");
    hv::GameObject* cam = t.find("MainCamera");
    Vec3 toCar = car->transform().position() - cam->transform().position();
    // The projection on the car's heading must exceed 3, which puts the camera behind the car and
    // not merely near it. The 0.9 below is a cosine, so the view points within about 26 degrees of
    // the car.
    EXPECT_GT(hv::dot(toCar, car->transform().forward()), 3);
    EXPECT_LT(toCar.length(), 14);
    EXPECT_GT(hv::dot(cam->transform().forward(), toCar.normalized()), 0.9f);

    auto* chase = cam->GetComponent<hv::ChaseCamera>();
    std::vector<int> modes;
    for (int i = 0; i < 5; ++i) {
        chase->ChangeCamera();
        modes.push_back(chase->cameraMode);
    }
    // Four modes wrap round: from 0, five changes give 1, 2, 3, 0, 1. Ending on 1 also gives
    // ResetCamera something to undo.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0, 1}));
    chase->ResetCamera();
    EXPECT_EQ(chase->cameraMode, 0);
    chase->SetPlayerCar(t.find("Opponent1"));
    t.seconds(0.1);
    EXPECT_LT(hv::distance(cam->transform().position(), t.position("Opponent1")), 14);
}

// Two runs with the same seed and the same inputs end in the same places, to the millimetre.
std::vector<Vec3> drive(std::uint64_t seed) {
    TrackSession t("TestTrack", seed);
    t.input().keyDown(KeyCode::UpArrow);
    t.seconds(3);
    t.hold(KeyCode::RightArrow, 0.4);
    t.seconds(2);
    t.hold(KeyCode::LeftArrow, 0.5);
    t.seconds(4);
    std::vector<Vec3> at;
    // The player's car comes first, and SameSeedSamePlaces relies on that when it reads a[0].
    for (const char* p : {"PlayerCar", "Opponent1", "Opponent2", "Opponent3"}) at.push_back(t.position(p));
    return at;
}

TEST(CarController, SameSeedSamePlaces) {
    std::vector<Vec3> a = drive(1), b = drive(1);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_LT(hv::distance(a[i], b[i]), 0.001f) << i;
    // Two runs in which nothing moved would also match, so this rules that out.
    EXPECT_GT(a[0].z, 100);  // they did drive
}

// Every vehicle template stands on its wheels where it is placed and, with the gas down, drives.
TEST(VehicleTemplates, StandOnTheirWheelsAndDrive) {
    struct Case {
        const char* name;
        bool player;  // root "PlayerMain", body "PlayerCollider"
        // Distance along +z to beat in three seconds of full gas; 0 marks a template that is not
        // driven here.
        float minDriven;
    } cases[] = {{"Vehicle1", true, 6}, {"Vehicle2", true, 5}, {"Vehicle3", true, 8}, {"Vehicle4", true, 10},
                 {"Vehicle5", true, 8},  {"Quad", true, 6},     {"Opponent", false, 0}};
    TrackSession t("TestTrack");
    t.seconds(0.1);  // the scene's own start has run: its driving controls feed only its own car
    for (const char* hide : {"PlayerCar", "Opponent1", "Opponent2", "Opponent3"}) t.find(hide)->SetActive(false);
    std::vector<hv::GameObject*> placed;
    for (size_t i = 0; i < std::size(cases); ++i) {
        hv::GameObject& tmpl = t.session->engine().scenes().templates().get(cases[i].name, "test");
        // Side by side on the open ground outside the circuit, heading +z.
        placed.push_back(t.world().Instantiate(tmpl, {-120.0f - 20.0f * float(i), 0.3f, -300}, hv::Quat::identity()));
    }
    t.seconds(2);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Case& c = cases[i];
        hv::GameObject* g = placed[i];
        EXPECT_GT(g->transform().up().y, 0.99f) << c.name;
        // They are placed at 0.3, outside this tolerance, so a vehicle passes only after it has
        // dropped onto its wheels.
        EXPECT_NEAR(g->transform().position().y, 0, 0.25f) << c.name;
        EXPECT_EQ(g->tag(), c.player ? "PlayerMain" : "Untagged") << c.name;
        hv::GameObject* body = g->transform().Find("Body") ? &g->transform().Find("Body")->gameObject() : nullptr;
        ASSERT_NE(body, nullptr) << c.name;
        EXPECT_EQ(body->tag(), c.player ? "PlayerCollider" : "AICarCollider") << c.name;
        if (auto* cc = g->GetComponent<CarController>()) cc->gasInput = 1;
    }
    // The driving controls feed only the cars of their list (the scene's own): these keep their gas.
    std::vector<float> startZ;
    for (auto* g : placed) startZ.push_back(g->transform().position().z);
    t.seconds(3);
    for (size_t i = 0; i < placed.size(); ++i) {
        if (cases[i].minDriven <= 0) continue;
        EXPECT_GT(placed[i]->transform().position().z - startZ[i], cases[i].minDriven) << cases[i].name;
        EXPECT_GT(placed[i]->transform().up().y, 0.95f) << cases[i].name;
    }
}

}  // namespace

TEST(ChaseCamera, ItsHoodViewLooksFromTheCarsHoodPointOrElseFromAboveTheBumper) {
    TrackSession t("TestTrack");
    t.seconds(1);
    hv::GameObject* car = t.find("PlayerCar");
    auto* chase = t.find("MainCamera")->GetComponent<hv::ChaseCamera>();
    while (chase->cameraMode != hv::ChaseCamera::kHoodView) chase->ChangeCamera();
    t.seconds(0.1);
    hv::Transform* hood = car->transform().Find(hv::ChaseCamera::kHoodPoint);
    ASSERT_NE(hood, nullptr);
    EXPECT_LT(hv::distance(chase->transform().position(), hood->position()), 0.01f);
    // The opponent has no hood point: the view sits just above its bumper.
    hv::GameObject* other = t.find("Opponent1");
    // The fallback view is tested only if this car really lacks the point, so that is asserted
    // first.
    ASSERT_EQ(other->transform().Find(hv::ChaseCamera::kHoodPoint), nullptr);
    chase->SetPlayerCar(other);
    t.seconds(0.1);
    // In the car's own space the bounds hold for any heading: x near 0 is the centre line, y is
    // height and positive z is towards the front.
    const Vec3 local = other->transform().InverseTransformPoint(chase->transform().position());
    EXPECT_NEAR(local.x, 0, 0.01f);
    EXPECT_GT(local.y, 1.0f);
    EXPECT_GT(local.z, 0.5f);
}
