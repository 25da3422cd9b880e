/*
 * Runs the bike on a test track with simulated keys and touches, and checks its steering, its
 * on-screen buttons and the binding of its camera. Each test starts its own TrackSession, looks
 * its objects up by name and lets time pass before reading results. Input goes in through the
 * session and comes out as the controller's gas, speed and lean.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TrackSession.h"
#include "kits/BikeCamera.h"
#include "kits/BikeControlPanel.h"
#include "kits/BikeController.h"
#include "kits/TouchArea.h"
#include "engine/physics/Rigidbody.h"

using hv::BikeController;
using hv::KeyCode;

namespace {

TEST(BikeController, LeansIntoTurnsAndComesBackUpright) {
    TrackSession t("BikeTrack");
    auto* bike = t.component<BikeController>("Bike");
    t.input().keyDown(KeyCode::UpArrow);
    t.seconds(3);
    // The lean checks below need a moving bike, so the test stops here if it has not picked up
    // speed.
    ASSERT_GT(bike->speed(), 40);
    EXPECT_LT(std::fabs(bike->lean()), 2);
    t.hold(KeyCode::RightArrow, 0.6);
    // Lean is positive to the right and negative to the left.
    EXPECT_GT(bike->lean(), 8);
    // remainder() brings the yaw into -180..180. A slight left turn reported as 358 becomes -2 and
    // is not taken for a right turn.
    EXPECT_GT(std::remainder(t.find("Bike")->transform().eulerAngles().y, 360.0f), 2);
    t.seconds(1.5);
    EXPECT_LT(std::fabs(bike->lean()), 3);
    t.hold(KeyCode::LeftArrow, 0.6);
    EXPECT_LT(bike->lean(), -8);
    t.input().keyUp(KeyCode::UpArrow);
    // Braked to a standstill it stays on its wheels.
    t.hold(KeyCode::DownArrow, 4);
    t.seconds(2);
    EXPECT_LT(bike->speed(), 1);
    // An up vector with y above 0.98 is tilted by less than about 11.5 degrees.
    EXPECT_GT(t.find("Bike")->transform().up().y, 0.98f);
}

TEST(BikeController, ClearedControlTakesNoInput) {
    TrackSession t("BikeTrack");
    auto* bike = t.component<BikeController>("Bike");
    bike->canControl = false;
    hv::Vec3 start = t.position("Bike");
    t.hold(KeyCode::UpArrow, 2);
    EXPECT_EQ(bike->gasInput, 0);
    // The small allowance leaves room for the bike settling on its wheels.
    EXPECT_LT(hv::distance(t.position("Bike"), start), 0.3f);
}

TEST(BikeControlPanel, HeldButtonsFeedTheBike) {
    TrackSession t("BikeTrack");
    t.seconds(0.1);
    auto* bike = t.component<BikeController>("Bike");
    hv::UiRect r;
    ASSERT_TRUE(hv::TouchArea::rect(*t.find("Canvas/BikeControls/Gas"), r));
    // The touch is sent again before each frame, as a finger that stays down.
    for (int i = 0; i < 3; ++i) {
        hv::Touch tc;
        tc.fingerId = 2;
        tc.position = r.center();
        tc.phase = hv::TouchPhase::Stationary;
        t.input().touch(tc);
        t.session->frame();
    }
    EXPECT_EQ(bike->gasInput, 1);
    t.find("Canvas/BikeControls")->SetActive(false);  // hidden panel: the bike gets nothing
    // No frame runs after the panel is hidden, so hiding itself must clear the gas.
    EXPECT_EQ(bike->gasInput, 0);
}

TEST(BikeCamera, BindRiderReadsTheTarget) {
    TrackSession t("BikeTrack");
    t.seconds(0.5);
    auto* cam = t.component<hv::BikeCamera>("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->controller(), t.component<BikeController>("Bike"));
    EXPECT_EQ(cam->body(), t.component<hv::Rigidbody>("Bike"));
    EXPECT_EQ(cam->rider(), t.find("Bike/Rider"));
    ASSERT_EQ(cam->views().size(), 2u);
    EXPECT_EQ(cam->views()[0].get(), &t.find("Bike/CameraViews/FirstPerson")->transform());
    // Behind and above the bike, looking at it.
    hv::Vec3 toBike = t.position("Bike") - t.position("MainCamera");
    EXPECT_GT(toBike.z, 2);
    EXPECT_LT(toBike.length(), 8);

    cam->SetTarget(nullptr);
    EXPECT_EQ(cam->controller(), nullptr);
    EXPECT_TRUE(cam->views().empty());
    // The field is set directly here, so BindRider() has to be called to look up the rider.
    cam->target = &t.find("Bike")->transform();
    cam->BindRider();
    EXPECT_EQ(cam->rider(), t.find("Bike/Rider"));

    // The start view and the bike's own views.
    cam->startView = 0;
    cam->SwitchToStartView();
    t.seconds(0.05);
    EXPECT_LT(hv::distance(t.position("MainCamera"), t.position("Bike/CameraViews/FirstPerson")), 1e-3f);
    // There are two views: from 0 the first change gives 1, and the second runs past the end to
    // -1.
    cam->ChangeView();
    cam->ChangeView();
    EXPECT_EQ(cam->currentView, -1);  // back to the chase view after the last one
}

}  // namespace
