// How the garage camera frames its display vehicles: a small car and a big truck take a like
// share of the screen, the wheel never brings one so close that it fills the screen, and the
// LOCKED banner never lies over a vehicle, in either garage, at the screen shapes players hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/DrawnBounds.h"
#include "engine/ui/UiLayout.h"
#include "garage/GarageMenu.h"
#include "garage/GarageRun.h"
#include "garage/OrbitCameraMenu.h"

using hv::Vec3;

namespace {

struct Screen {
    const char* name;
    float w, h;
};
const Screen kScreens[] = {{"1280x720", 1280, 720}, {"720x1280", 720, 1280}, {"1080x2340", 1080, 2340}, {"2340x1080", 2340, 1080}};

struct FramingRun : GarageRun {
    Screen screen;
    explicit FramingRun(const Screen& s) : screen(s) {
        input().setScreenSize({s.w, s.h});
        open();
    }
    hv::GameObject& camera() { return object("Garage/GarageWorld/GarageCamera"); }
    OrbitCameraMenu& orbit() { return *camera().GetComponent<OrbitCameraMenu>(); }

    // Tangent of half the view's height as drawn: narrower than its minAspect, the view widens.
    float tanHalfHeight() {
        const auto* cam = camera().GetComponent<hv::Camera>();
        float aspect = screen.w / screen.h;
        float t = std::tan(cam->fieldOfView * 0.5f * hv::kDeg2Rad);
        return cam->minAspect > aspect ? t * cam->minAspect / aspect : t;
    }
    // A world point on the screen in pixels (y down), and whether it lies in front of the eye.
    hv::Vec2 onScreen(Vec3 world, bool& ahead) {
        Vec3 p = camera().transform().InverseTransformPoint(world);
        ahead = p.z > 0;
        float perPixel = 2 * tanHalfHeight() / screen.h;  // tangent units a pixel
        return {screen.w / 2 + p.x / (p.z * perPixel), screen.h / 2 - p.y / (p.z * perPixel)};
    }
    // The screen rectangle of the box around what the vehicle draws.
    hv::UiRect boxOnScreen(const hv::GameObject& vehicle, bool& whole) {
        hv::Bounds b = *hv::drawnBounds(vehicle);
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        whole = true;
        for (int c = 0; c < 8; ++c) {
            Vec3 local{(c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z};
            bool ahead = false;
            hv::Vec2 p = onScreen(vehicle.transform().TransformPoint(local), ahead);
            whole = whole && ahead && p.x >= 0 && p.y >= 0 && p.x <= screen.w && p.y <= screen.h;
            lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
            lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
        }
        return {lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]};
    }
    // The screen square around the ball that holds the vehicle: where it can be drawn at any turn
    // of the orbit.
    hv::UiRect ballOnScreen(const hv::GameObject& vehicle) {
        hv::Bounds b = *hv::drawnBounds(vehicle);
        Vec3 middle = vehicle.transform().TransformPoint(b.center());
        float r = b.extents().length();
        float d = hv::distance(middle, camera().transform().position());
        bool ahead = false;
        hv::Vec2 c = onScreen(middle, ahead);
        float pixels = r / std::sqrt(std::max(d * d - r * r, 1e-3f)) / (2 * tanHalfHeight() / screen.h);
        return {c.x - pixels, c.y - pixels, 2 * pixels, 2 * pixels};
    }
    hv::UiRect rectOf(hv::GameObject& widget) {
        hv::UiRect r;
        EXPECT_TRUE(hv::UiLayout::rectOf(world(), widget, hv::UiScreen{{screen.w, screen.h}, {}}, r)) << widget.path();
        return r;
    }
};

bool overlap(const hv::UiRect& a, const hv::UiRect& b) {
    return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

// The share of the screen a vehicle's box takes: of the width or of the height, whichever is more.
float share(const hv::UiRect& r, const Screen& s) { return std::max(r.w / s.w, r.h / s.h); }

}  // namespace

// The sports car (vehicle 4) and the box truck (vehicle 1) take a like share of the screen, each
// whole on screen; the wheel zooms in, but stops before either fills it.
TEST(GarageFraming, ASmallAndALargeVehicleTakeALikeShareOfTheScreen) {
    FramingRun run(kScreens[0]);
    run.seconds(3);
    bool whole = false;
    hv::GameObject& truck = run.displayCar(1);
    float truckShare = share(run.boxOnScreen(truck, whole), run.screen);
    EXPECT_TRUE(whole);
    float truckDistance = run.orbit().framedDistance();
    for (int i = 0; i < 3; ++i) {
        run.city().loadNextCar();
        run.seconds(1.6);
    }
    run.seconds(3);
    ASSERT_TRUE(run.displayCar(4).activeInHierarchy());
    hv::GameObject& car = run.displayCar(4);
    float carShare = share(run.boxOnScreen(car, whole), run.screen);
    EXPECT_TRUE(whole);
    EXPECT_NEAR(carShare / truckShare, 1.0f, 0.3f) << "car " << carShare << ", truck " << truckShare;
    EXPECT_LT(run.orbit().framedDistance(), truckDistance * 0.6f);  // the small car is seen from nearer
    EXPECT_GT(carShare, 0.25f);

    // Scrolled all the way in, the car stops short of filling the screen.
    float framed = run.orbit().framedDistance();
    for (int i = 0; i < 60; ++i) {
        run.input().scroll(1);
        run.frames(1);
    }
    run.seconds(2);
    EXPECT_NEAR(run.orbit().distance, run.orbit().closestZoom(), 0.05f);
    EXPECT_LT(run.orbit().closestZoom(), framed);
    hv::UiRect close = run.boxOnScreen(car, whole);
    EXPECT_TRUE(whole);
    EXPECT_GT(share(close, run.screen), carShare);
}

// At each screen shape, each vehicle of both garages, locked, is clear of the LOCKED banner
// whichever way the orbit has turned (the ball that holds the vehicle is).
TEST(GarageFraming, TheLockedBannerNeverCoversAVehicle) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        FramingRun run(s);
        for (int n = 1; n <= 5; ++n) run.car(n).isLocked = n > 1;
        struct Garage {
            const char* name;
            const char* set;
        };
        for (const Garage g : {Garage{"CityGarage", "DisplayCars"}, Garage{"OffRoadGarage", "OffRoadCars"}}) {
            if (g.name == std::string("OffRoadGarage")) run.object(GarageRun::kMenu).GetComponent<GarageMenu>()->ShowOffRoadGarage();
            for (int n = 2; n <= 5; ++n) {
                SCOPED_TRACE(std::string(g.name) + " vehicle " + std::to_string(n));
                if (g.name == std::string("CityGarage")) run.city().loadNextCar();
                else run.offRoad().loadNextCar();
                run.seconds(g.name == std::string("CityGarage") ? 4.5 : 2);
                hv::GameObject& vehicle = run.object(std::string("Garage/GarageWorld/") + g.set + "/Vehicle" + std::to_string(n));
                ASSERT_TRUE(vehicle.activeInHierarchy());
                hv::GameObject& banner = g.name == std::string("CityGarage") ? run.cityWidget("LockMarker") : run.offRoadWidget("LockMarker");
                ASSERT_TRUE(banner.activeInHierarchy());
                hv::UiRect ball = run.ballOnScreen(vehicle), lock = run.rectOf(banner);
                EXPECT_FALSE(overlap(ball, lock)) << "ball [" << ball.x << "," << ball.y << " " << ball.w << "x" << ball.h
                                                  << "], banner [" << lock.x << "," << lock.y << " " << lock.w << "x" << lock.h << "]";
            }
        }
    }
}
