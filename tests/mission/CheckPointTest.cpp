// The checkpoint chain of level 1: car to CP1 (hands over to a bike), bike to CP2 (hands over to
// a car), car to the finish. The radial fills while the player stands in a zone; a full radial
// freezes the vehicle, fades, and a second later the next zone and vehicle take over.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "kits/BikeController.h"
#include "kits/CarController.h"
#include "kits/ChaseCamera.h"
#include "mission/PlayerVehicleManager.h"
#include "mission/CheckPoint.h"
#include "mission/CheckPointController.h"
#include "mission/CreateCheckPoint.h"
#include "mission/MissionRun.h"

namespace {

// Runs the checkpoint zones inside a headless game and checks what one zone does to the player's
// vehicle, the target, the marker, the cameras and the HUD. Most tests build a ChainRun, stand the
// vehicle in a zone with fireAt, then poll for the hand-over before asserting. Zones must be fired
// in chain order, because CP2 and Finish stay switched off until the zone before them has
// finished. The later tests build zones by hand and read the engine log for setup errors. State
// such as the vehicle type and win flag lives in MConstants and singletons, so it is read from
// there rather than from the zone.
constexpr float kStep = 0.02f;

// A level 1 game with START already pressed, so a test can fire CP1 straight away. Tests that
// merely check setup errors or authoring use a plain MissionRun and skip the press.
struct ChainRun : MissionRun {
    ChainRun() : MissionRun(MissionStart::Level(1)) { pressStart(); }
    CheckPoint* zone(const std::string& name) { return component<CheckPoint>("Levels/Level1/" + name); }
    // Stands the vehicle in the middle of the zone at z and waits for the zone to fire.
    bool fireAt(float z, const std::string& name) {
        // The wait is 2 s against a fill of 0.75 s, so a zone that is switched on and sees the
        // player has ample time. A zone that is still off, such as CP2 before CP1 has finished,
        // makes this return false.
        placePlayer(0, z);
        return until([&] { return zone(name)->fired(); }, 2);
    }
    // Waits for the new vehicle type and also for CP1 to be gone, so it suits leaving CP1 alone.
    // At CP2 the tests poll the type instead, and a CP1 that stays on as a pick point would make
    // this run out its 3 s.
    bool handedOver(MConstants::VEHICLE to) {
        return until([&] { return MConstants::CurrentVehicleType == to && !activeAt("Levels/Level1/CP1"); }, 3);
    }
    hv::GameObject* marker() { return LevelsManager::instance->Bot.get(); }
};

TEST(CheckPoint, TheStartPointSetsTheTargetAndHidesTheRestOfTheChain) {
    ChainRun run;
    EXPECT_TRUE(run.activeAt("Levels/Level1/CP1"));
    EXPECT_FALSE(run.activeAt("Levels/Level1/CP2"));
    // The collider is checked apart from the object: the chain turns both off, and the hand-over
    // test expects both back on.
    EXPECT_FALSE(run.component<hv::BoxCollider>("Levels/Level1/CP2")->enabled());
    EXPECT_FALSE(run.activeAt("Levels/Level1/Bike"));
    // The target is the zone's Target child, while the marker is parented to the zone itself.
    // Mixing up the two objects would break one of these comparisons.
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint.get(), run.find("Levels/Level1/CP1/Target"));
    ASSERT_NE(run.marker(), nullptr);
    EXPECT_TRUE(run.marker()->activeInHierarchy());
    EXPECT_EQ(run.marker()->transform().parent(), &run.find("Levels/Level1/CP1")->transform());
    EXPECT_FLOAT_EQ(run.marker()->transform().position().z, 22);
}

// Follows one fill through leaving and re-entering. The fill must restart on each visit, or a
// player could collect a zone in several short passes.
TEST(CheckPoint, TheRadialFillsInsideAndEmptiesOnLeaving) {
    ChainRun run;
    EXPECT_FALSE(run.activeAt("Canvas/Hud/PickRadial"));
    run.placePlayer(0, 22);
    ASSERT_TRUE(run.until([&] { return run.activeAt("Canvas/Hud/PickRadial"); }, 1));
    // About 0.4 s of a 0.75 s fill gives roughly 0.53. The bounds of 0.4 and 0.7 leave room for
    // the frames spent before the radial was seen.
    run.seconds(0.4);
    const float part = run.fill();
    EXPECT_GT(part, 0.4f);
    EXPECT_LT(part, 0.7f);
    // Out before it is full: empty and hidden; back in: from 0 again.
    run.placePlayer(0, 5);
    run.seconds(0.2);
    EXPECT_FALSE(run.activeAt("Canvas/Hud/PickRadial"));
    EXPECT_EQ(run.fill(), 0);
    EXPECT_FALSE(run.zone("CP1")->fired());
    run.placePlayer(0, 22);
    // After three frames back inside the fill is still near 0. Had the earlier part been kept, it
    // would already be above 0.4 and fail the 0.15 limit.
    run.frames(3);
    EXPECT_LT(run.fill(), 0.15f);
    // A full radial takes 0.75 s inside.
    ASSERT_TRUE(run.until([&] { return run.zone("CP1")->fired(); }, 1.2));
}

// Drives the zone by hand to hit the exact threshold, which a running fill would step over. No
// frame runs between the calls, so Update sees the amounts set here.
TEST(CheckPoint, FiresOnlyPastNinetyNineHundredths) {
    ChainRun run;
    CheckPoint* cp = run.zone("CP1");
    auto* radial = run.component<hv::Image>("Canvas/Hud/PickRadial");
    hv::Collider* body = run.player()->GetComponentInChildren<hv::Collider>();
    ASSERT_TRUE(cp && radial && body);
    cp->OnTriggerEnter(*body);
    // The comparison is strict: exactly 0.99 does not fire, 0.9901 does. The zone reads the fill
    // back from the HUD image, so whatever writes to that image can fire it.
    radial->setFillAmount(0.99f);
    cp->Update();
    EXPECT_FALSE(cp->fired());
    radial->setFillAmount(0.9901f);
    cp->Update();
    EXPECT_TRUE(cp->fired());
}

TEST(CheckPoint, OtherCollidersDoNotFillTheRadial) {
    ChainRun run;
    // An opponent-like body dropped in the zone: the zone reacts to "PlayerCollider" only.
    hv::GameObject* box = run.world().CreateObject("Crate");
    box->transform().setPosition({0, 1, 22});
    box->AddComponent<hv::Rigidbody>();
    box->AddComponent<hv::BoxCollider>();
    // Twice the time a player would need to fill the radial, so a crate that counted would have
    // fired the zone by now.
    run.seconds(1.5);
    EXPECT_FALSE(run.activeAt("Canvas/Hud/PickRadial"));
    EXPECT_FALSE(run.zone("CP1")->fired());
}

// Covers the gap between firing and the exchange, when the old vehicle is held but is still the
// current one.
TEST(CheckPoint, AFullRadialFreezesTheCarAndFades) {
    ChainRun run;
    hv::GameObject* car = run.player();
    ASSERT_TRUE(run.fireAt(22, "CP1"));
    EXPECT_FALSE(run.activeAt("Canvas/Hud/PickRadial"));
    EXPECT_TRUE(run.activeAt("Canvas/Hud/Black"));
    auto* rb = car->GetComponent<hv::Rigidbody>();
    EXPECT_TRUE(rb->isKinematic());
    // The sum is 26, the same mask the bike test expects. Freezing takes three separate steps,
    // kinematic, constraints and canControl, and giving a car back has to undo each of them.
    EXPECT_EQ(rb->constraints(), 2 + 8 + 16);
    EXPECT_FALSE(car->GetComponent<hv::CarController>()->canControl);
    // The exchange comes a second later.
    run.seconds(0.9);
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    EXPECT_TRUE(car->activeSelf());
}

// Checks the whole exchange in one go: old vehicle off, next zone on, target and marker moved, and
// cameras, panels and sound switched. A step missed in the hand-over shows up here first.
TEST(CheckPoint, TheFirstZoneHandsTheCarOverToTheBike) {
    ChainRun run;
    hv::GameObject* car = run.player();
    auto* sound = run.component<hv::AudioSource>("CheckPoints");
    ASSERT_TRUE(run.fireAt(22, "CP1"));
    // The sound belongs to the exchange and not to the firing, so it must be silent here and
    // playing once the bike has taken over.
    EXPECT_FALSE(sound->isPlaying());
    ASSERT_TRUE(run.handedOver(MConstants::BIKE));
    // The car is switched off, not destroyed, so the pointer taken before the exchange is still
    // good to read.
    EXPECT_FALSE(car->activeSelf());
    EXPECT_TRUE(run.activeAt("Levels/Level1/CP2"));
    EXPECT_TRUE(run.component<hv::BoxCollider>("Levels/Level1/CP2")->enabled());
    EXPECT_TRUE(run.activeAt("Levels/Level1/Bike"));
    EXPECT_EQ(run.player(), run.find("Levels/Level1/Bike"));
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint.get(), run.find("Levels/Level1/CP2/Target"));
    EXPECT_EQ(run.marker()->transform().parent(), &run.find("Levels/Level1/CP2")->transform());
    EXPECT_FLOAT_EQ(run.marker()->transform().position().z, 50);
    EXPECT_FALSE(run.activeAt("Trailer"));
    EXPECT_FALSE(run.activeAt("Levels/Level1/ParkedBike"));  // hidden before the exchange
    EXPECT_TRUE(sound->isPlaying());
    // The bike's rig, panel and follower.
    EXPECT_FALSE(run.activeAt("MainCamera"));
    EXPECT_TRUE(run.activeAt("BikeCamera"));
    // The camera has to follow the new vehicle's transform. Switching the rig on without setting
    // its target would leave it on the wrong object.
    EXPECT_EQ(run.component<hv::BikeCamera>("BikeCamera")->target.get(), &run.player()->transform());
    EXPECT_TRUE(run.activeAt("Canvas/BikeControls"));
    EXPECT_FALSE(run.activeAt("Canvas/Controls/Gas"));
}

// A zone with no vehicle waiting in it is a waypoint: after the fade the player drives on in
// the same car, unfrozen, towards the next zone (a load on its bed stays with it).
TEST(CheckPoint, AZoneWithoutAVehicleGivesTheSameCarBack) {
    ChainRun run;
    hv::GameObject* car = run.player();
    // Cleared after the level has started, which works because the zone reads the field at the
    // exchange and not once at startup.
    run.zone("CP1")->nextCarController = nullptr;
    ASSERT_TRUE(run.fireAt(22, "CP1"));
    EXPECT_TRUE(car->GetComponent<hv::Rigidbody>()->isKinematic());
    // Waits for CP2 to appear, since the vehicle type is CAR before and after and cannot tell when
    // the second is over.
    ASSERT_TRUE(run.until([&] { return run.activeAt("Levels/Level1/CP2"); }, 3));
    EXPECT_FALSE(run.activeAt("Levels/Level1/CP1"));
    EXPECT_EQ(run.player(), car);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_FALSE(run.activeAt("Levels/Level1/Bike"));
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    auto* rb = car->GetComponent<hv::Rigidbody>();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_EQ(rb->constraints(), 0);
    EXPECT_TRUE(car->GetComponent<hv::CarController>()->canControl);
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint.get(), run.find("Levels/Level1/CP2/Target"));
    // It still drives: the gas moves it on.
    const float z = car->transform().position().z;
    run.input().keyDown(hv::KeyCode::UpArrow);
    run.seconds(1.5);
    run.input().keyUp(hv::KeyCode::UpArrow);
    EXPECT_GT(car->transform().position().z, z + 1);
}

// The second exchange goes the other way, from bike to car, and so checks that rigs, panels and
// followers switch back.
TEST(CheckPoint, OnABikeOnlyTheBodyIsFrozenAndTheNextCarTakesOver) {
    ChainRun run;
    ASSERT_TRUE(run.fireAt(22, "CP1"));
    ASSERT_TRUE(run.handedOver(MConstants::BIKE));
    hv::GameObject* bike = run.player();
    ASSERT_TRUE(run.fireAt(50, "CP2"));
    EXPECT_TRUE(bike->GetComponent<hv::Rigidbody>()->isKinematic());
    EXPECT_EQ(bike->GetComponent<hv::Rigidbody>()->constraints(), 26);
    // Unlike a car, a bike keeps canControl while frozen; the kinematic body is what holds it.
    EXPECT_TRUE(bike->GetComponent<hv::BikeController>()->canControl);
    // CP1 is already off by now, so the type alone marks the end of this exchange.
    ASSERT_TRUE(run.until([&] { return MConstants::CurrentVehicleType == MConstants::CAR; }, 3));
    EXPECT_FALSE(bike->activeSelf());
    EXPECT_EQ(run.player(), run.find("Levels/Level1/Car3"));
    EXPECT_TRUE(run.player()->GetComponent<hv::CarController>()->canControl);
    EXPECT_TRUE(run.activeAt("Levels/Level1/ParkedCar"));  // shown after the exchange
    EXPECT_TRUE(run.activeAt("MainCamera"));
    EXPECT_FALSE(run.activeAt("BikeCamera"));
    // Three things follow the player separately: the current player, the chase camera and the
    // follower. Each must name Car3, or it would be left on a vehicle that is no longer in use.
    EXPECT_EQ(run.component<hv::ChaseCamera>("MainCamera")->playerCar.get(), run.player());
    EXPECT_EQ(run.component<hv::FollowTarget>("Follower")->target.get(), run.player());
    EXPECT_TRUE(run.activeAt("Canvas/Controls/Gas"));
    EXPECT_FALSE(run.activeAt("Canvas/BikeControls"));
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint.get(), run.find("Levels/Level1/Finish/Target"));
}

TEST(CheckPoint, TheFinishCompletesTheMissionWithoutAnExchange) {
    ChainRun run;
    ASSERT_TRUE(run.fireAt(22, "CP1"));
    ASSERT_TRUE(run.handedOver(MConstants::BIKE));
    ASSERT_TRUE(run.fireAt(50, "CP2"));
    ASSERT_TRUE(run.until([&] { return MConstants::CurrentVehicleType == MConstants::CAR; }, 3));
    auto* sound = run.component<hv::AudioSource>("CheckPoints");
    // Silences whatever the CP2 exchange started, so that a sound playing after the finish could
    // come from nothing but the finish.
    sound->Stop();
    hv::GameObject* car = run.player();
    ASSERT_TRUE(run.fireAt(80, "Finish"));
    // The finish swaps no vehicle, so the level's Done object is the sign that it has run its
    // course.
    ASSERT_TRUE(run.until([&] { return run.activeAt("Levels/Level1/Done"); }, 2));
    EXPECT_FALSE(run.activeAt("Levels/Level1/Finish"));
    EXPECT_FALSE(run.activeAt("MainCamera"));
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    // The win is recorded before the results are shown, so other code can read it during the wait.
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_FALSE(run.activeAt("Canvas/Hud/Results"));
    // Brackets a delay of 2 s: at 1.9 s the results are still hidden, and at 1.9 + 0.2 = 2.1 s
    // they are up.
    run.seconds(1.9);
    EXPECT_FALSE(run.activeAt("Canvas/Hud/Results"));
    run.seconds(0.2);
    EXPECT_TRUE(run.activeAt("Canvas/Hud/Results"));
    EXPECT_TRUE(MConstants::isGameOver);
}

// A zone that keeps the vehicle: the car it froze drives on, with the next zone as the target.
TEST(CheckPoint, AZoneThatKeepsTheVehicleGivesTheSameCarBack) {
    ChainRun run;
    CheckPoint* cp = run.zone("CP1");
    // With keepVehicle set and no next vehicle the outcome matches a plain waypoint, and the
    // exchange sound still plays although nothing is swapped.
    cp->keepVehicle = true;
    cp->nextCarController = nullptr;
    hv::GameObject* car = run.player();
    auto* sound = run.component<hv::AudioSource>("CheckPoints");
    ASSERT_TRUE(run.fireAt(22, "CP1"));
    ASSERT_TRUE(run.until([&] { return !run.activeAt("Levels/Level1/CP1"); }, 3));
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(run.player(), car);
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::CAR);
    auto* rb = car->GetComponent<hv::Rigidbody>();
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_EQ(rb->constraints(), 0);
    EXPECT_TRUE(car->GetComponent<hv::CarController>()->canControl);
    EXPECT_FALSE(run.activeAt("Levels/Level1/Bike"));
    EXPECT_TRUE(run.activeAt("Levels/Level1/CP2"));
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint.get(), run.find("Levels/Level1/CP2/Target"));
    EXPECT_TRUE(sound->isPlaying());
    // It drives: gas moves it on from the zone.
    const float z = car->transform().position().z;
    run.input().keyDown(hv::KeyCode::W);
    run.seconds(1.5);
    run.input().keyUp(hv::KeyCode::W);
    EXPECT_GT(car->transform().position().z, z + 2);
}

// Keeping the vehicle is a zone's own choice: no missing-vehicle error, but one when a vehicle
// to hand over is named as well.
TEST(CheckPoint, KeepingTheVehicleNeedsNoNextVehicleAndNamesAConflict) {
    MissionRun run(MissionStart::Level(1));
    for (bool withCar : {false, true}) {
        // The log grows through the whole run, so each pass remembers its length and reads just
        // the entries added after it.
        const size_t before = run.engine().log().entries().size();
        const std::string name = withCar ? "KeepAndCar" : "Keep";
        hv::GameObject* zone = run.world().CreateObject(name);
        // The zone is off while its fields are filled in, so that its setup check, which comes
        // with activation, sees them complete.
        zone->SetActive(false);
        auto* cp = zone->AddComponent<CheckPoint>();
        cp->keepVehicle = true;
        cp->nextPoint = run.world().CreateObject(name + "Next");
        if (withCar) cp->nextCarController = run.world().CreateObject(name + "Car");
        zone->SetActive(true);
        run.frames(1);
        std::vector<std::string> errors;
        const auto& log = run.engine().log().entries();
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].level == hv::LogLevel::Error) errors.push_back(log[i].text);
        if (!withCar) {
            // The message after << is evaluated on failure alone, so front() is never called on an
            // empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "CheckPoint on KeepAndCar: keepVehicle is set, so nextCarController is never handed over");
    }
}

TEST(CheckPoint, APickZoneStaysButFiresOnce) {
    ChainRun run;
    CheckPoint* cp = run.zone("CP1");
    // A pick point is not switched off after the exchange, which is why the wait below polls the
    // type and not handedOver.
    cp->isPickPoint = true;
    ASSERT_TRUE(run.fireAt(22, "CP1"));
    ASSERT_TRUE(run.until([] { return MConstants::CurrentVehicleType == MConstants::BIKE; }, 3));
    EXPECT_TRUE(run.activeAt("Levels/Level1/CP1"));
    // Riding into it again fills the radial, and nothing more happens.
    run.placePlayer(0, 22);
    run.seconds(1.5);
    // The fill passes the 0.99 that fired the zone the first time, so what stops a second firing
    // is the fired state and not a low fill. A second firing would leave the bike kinematic.
    EXPECT_GT(run.fill(), 0.99f);
    EXPECT_FALSE(run.player()->GetComponent<hv::Rigidbody>()->isKinematic());
    EXPECT_EQ(MConstants::CurrentVehicleType, MConstants::BIKE);
}

// A zone built in code: its next point has no sphere or box trigger, so it is neither hidden nor
// shown, but the target and the marker still move on to it.
TEST(CheckPoint, ANextPointWithoutATriggerIsLeftAsPlacedButStillTargeted) {
    ChainRun run;
    hv::World& w = run.world();
    hv::GameObject* next = w.CreateObject("Bare");
    // Next point and target get different positions on purpose: the marker must end up at z 33,
    // the target's, though its parent is the next point at z 30.
    next->transform().setPosition({30, 0, 30});
    hv::GameObject* nextTarget = w.CreateObject("BareTarget", next);
    nextTarget->transform().setPosition({31, 0, 33});
    next->AddComponent<CheckPoint>()->target = nextTarget;
    hv::GameObject* zone = w.CreateObject("Zone");
    zone->SetActive(false);
    zone->transform().setPosition({30, 0, 10});
    auto* box = zone->AddComponent<hv::BoxCollider>();
    box->isTrigger = true;
    // Centred on (30, 10), the box spans x 25 to 35 and z 5 to 15, well away from the level's own
    // zones at x 0.
    box->size = {10, 4, 10};
    auto* cp = zone->AddComponent<CheckPoint>();
    cp->nextPoint = next;
    cp->nextCarController = run.find("Levels/Level1/Car3");
    zone->SetActive(true);
    run.frames(2);
    EXPECT_TRUE(next->activeSelf());
    run.placePlayer(30, 10);
    ASSERT_TRUE(run.until([&] { return cp->fired(); }, 2));
    // The zone switching itself off is the last visible step, so the target and marker have moved
    // by then.
    ASSERT_TRUE(run.until([&] { return !zone->activeSelf(); }, 2));
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint.get(), nextTarget);
    EXPECT_EQ(run.marker()->transform().parent(), &next->transform());
    EXPECT_FLOAT_EQ(run.marker()->transform().position().z, 33);
    EXPECT_TRUE(run.activeAt("Levels/Level1/Car3"));
}

TEST(CheckPoint, TheFillRunsAThousandTimesSlowerWhilePaused) {
    ChainRun run;
    run.placePlayer(0, 22);
    run.seconds(0.2);
    const float before = run.fill();
    hv::Time::setTimeScale(0.001f);
    run.seconds(5);
    // At a scale of 0.001, 5 s is 0.005 s of game time, less than one step of 0.02 s. The limit is
    // one step's fill, 0.02 / 1.5 * 2 = 0.027, plus a little for rounding.
    EXPECT_LE(run.fill() - before, kStep / 1.5f * 2 + 1e-4f);
    EXPECT_FALSE(run.zone("CP1")->fired());
    // The scale is set on hv::Time and not on the run, so it is put back by hand. The checks above
    // are EXPECT, which carry on after a failure, so this line is still reached.
    hv::Time::setTimeScale(1);
}

}  // namespace

namespace {

TEST(CreateCheckPoint, PlacesACopyOfTheZoneAtTheMarkerUnderItsParent) {
    MissionRun run(MissionStart::Level(1));
    auto* maker = run.component<CreateCheckPoint>("Authoring");
    ASSERT_NE(maker, nullptr);
    // Called twice to show that each call adds a new copy and does not move or replace the first.
    maker->createObject();
    maker->createObject();
    hv::GameObject* parent = run.find("Authoring");
    size_t copies = 0;
    for (const auto& child : parent->children()) {
        hv::GameObject& g = *child;
        // The parent may hold other children, so those without a CheckPoint are left out of the
        // count. The copies carry isFinishPoint over from Finish.
        if (!g.GetComponent<CheckPoint>()) continue;
        ++copies;
        EXPECT_FLOAT_EQ(g.transform().position().x, -30);
        EXPECT_FLOAT_EQ(g.transform().position().z, 90);
        EXPECT_TRUE(g.GetComponent<CheckPoint>()->isFinishPoint);
    }
    EXPECT_EQ(copies, 2u);
    // The original stays where it was.
    EXPECT_FLOAT_EQ(run.find("Levels/Level1/Finish")->transform().position().z, 80);
}

}  // namespace

namespace {

// Each row builds one zone and names the error it must log when switched on. A zone with a fault
// must log exactly one, so a second message for the same zone fails too.
TEST(CheckPoint, ZonesThatBreakTheChainsLimitsSaySo) {
    struct Case {
        const char* name;
        bool finish, start, next, car;
        const char* error;  // null: none
    } cases[] = {
        {"FinishAlone", true, false, false, false, "CheckPoint on FinishAlone: a finish point needs nextPoint"},
        {"StartNoTarget", false, true, false, false, "CheckPoint on StartNoTarget: a start point needs its target"},
        {"NoCar", false, false, true, false, nullptr},  // a waypoint: the player keeps the vehicle
        {"Whole", false, false, true, true, nullptr},
    };
    MissionRun run(MissionStart::Level(1));
    for (const Case& c : cases) {
        const size_t before = run.engine().log().entries().size();
        hv::GameObject* zone = run.world().CreateObject(c.name);
        zone->SetActive(false);
        auto* cp = zone->AddComponent<CheckPoint>();
        cp->isFinishPoint = c.finish;
        cp->isStartPoint = c.start;
        if (c.next) cp->nextPoint = run.world().CreateObject(std::string(c.name) + "Next");
        if (c.car) cp->nextCarController = run.world().CreateObject(std::string(c.name) + "Car");
        // Nothing here sets the marker back, so the NoCar and Whole rows run without one and must
        // still log no error.
        if (c.start) LevelsManager::instance->Bot = nullptr;
        zone->SetActive(true);
        run.frames(1);
        std::vector<std::string> errors;
        const auto& log = run.engine().log().entries();
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].level == hv::LogLevel::Error) errors.push_back(log[i].text);
        if (!c.error) {
            EXPECT_TRUE(errors.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // rfind with position 0 can match at the start alone, so this is a prefix test: the log
        // text may go on after the expected words.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
}

}  // namespace

namespace {

// A zone keeps the vehicle it found when it first ran, and looks again only when that vehicle
// is gone for good.
TEST(CheckPoint, AZoneFindsThePlayersVehicleAgainOnlyWhenItWasDestroyed) {
    ChainRun run;
    hv::GameObject* car = run.player();
    run.world().Destroy(car);
    // One frame lets the destruction take effect before the replacement arrives in the zone.
    run.frames(1);
    hv::GameObject* other = run.find("Levels/Level1/Car3");
    other->SetActive(true);
    other->transform().setPosition({0, 0.05f, 22});
    ASSERT_TRUE(run.until([&] { return run.zone("CP1")->fired(); }, 2));
    // The freeze reaches Car3, so CP1 really did look again and is not holding on to the destroyed
    // car.
    EXPECT_TRUE(other->GetComponent<hv::Rigidbody>()->isKinematic());
    EXPECT_FALSE(other->GetComponent<hv::CarController>()->canControl);
}

}  // namespace

// Free drive's zones stand alone: collecting one holds the vehicle for the fade like any zone,
// then switches the zone off and gives the same vehicle back to drive on.
TEST(CheckPoint, AZoneOfNoChainIsCollectedAndTheVehicleDrivesOn) {
    MissionRun run(MissionStart::Level(1).inMode(MConstants::FREE));
    run.pressStart();
    hv::GameObject* car = run.player();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(run.activeAt("FreeDrive/Collect"));
    run.placePlayer(80, 50);
    // 4 s covers the 0.75 s fill and the one second hold with room to spare.
    ASSERT_TRUE(run.until([&] { return !run.activeAt("FreeDrive/Collect"); }, 4));
    run.frames(2);
    EXPECT_EQ(run.player(), car);
    EXPECT_TRUE(car->activeSelf());
    auto* body = car->GetComponent<hv::Rigidbody>();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->constraints(), 0);
    EXPECT_TRUE(car->GetComponent<hv::CarController>()->canControl);
    EXPECT_FALSE(MConstants::isGameOver);
}
