// What the driving cameras show: the bike's camera kept out of walls, its first-person view over
// the handlebars, the car's hood view on the road, the chase view widening with speed and
// nitro and trailing the car in turns, and both framing their vehicle alike on upright screens.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TrackSession.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnBounds.h"
#include "engine/render/MeshRenderer.h"
#include "kits/BikeCamera.h"
#include "kits/ChaseCamera.h"

using hv::Vec3;

namespace {

// Whether a world point is inside a camera's view (16:9), in front of its near plane.
bool inView(const hv::GameObject& camera, Vec3 point) {
    const auto* cam = camera.GetComponent<hv::Camera>();
    Vec3 p = camera.transform().InverseTransformPoint(point);
    if (p.z < cam->nearClipPlane) return false;
    float halfV = cam->fieldOfView * 0.5f * hv::kDeg2Rad;
    float halfH = std::atan(std::tan(halfV) * 16.0f / 9.0f);
    return std::fabs(std::atan2(p.y, p.z)) < halfV && std::fabs(std::atan2(p.x, p.z)) < halfH;
}

// How much of a screen of this shape the car's body fills, seen by the camera: the share of its
// width and of its height (0..1 each), and whether all of it is on screen.
struct Framing {
    float width = 0, height = 0;
    bool whole = true;
};
// The same for any points of the vehicle, in world space.
template <class Points>
Framing framingOf(const hv::GameObject& camera, const Points& points, float aspect) {
    const auto* cam = camera.GetComponent<hv::Camera>();
    float tanV = std::tan(cam->fieldOfView * 0.5f * hv::kDeg2Rad), tanH = tanV * aspect;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    Framing f;
    for (Vec3 world : points) {
        Vec3 p = camera.transform().InverseTransformPoint(world);
        float sx = p.x / (p.z * tanH), sy = p.y / (p.z * tanV);  // -1..1 across the screen
        f.whole = f.whole && p.z > 0 && std::fabs(sx) <= 1 && std::fabs(sy) <= 1;
        lo[0] = std::min(lo[0], sx), hi[0] = std::max(hi[0], sx);
        lo[1] = std::min(lo[1], sy), hi[1] = std::max(hi[1], sy);
    }
    f.width = (hi[0] - lo[0]) / 2;
    f.height = (hi[1] - lo[1]) / 2;
    return f;
}

// The corners of a box in the space of `t`, in world space.
void addCorners(std::vector<Vec3>& out, const hv::Transform& t, Vec3 min, Vec3 max) {
    for (int c = 0; c < 8; ++c)
        out.push_back(t.TransformPoint({(c & 1) ? max.x : min.x, (c & 2) ? max.y : min.y, (c & 4) ? max.z : min.z}));
}

// How the car's body colliders fill the screen.
Framing framing(const hv::GameObject& camera, const hv::GameObject& car, float aspect) {
    std::vector<Vec3> corners;
    for (const hv::BoxCollider* b : car.GetComponentsInChildren<hv::BoxCollider>())
        if (!b->isTrigger) addCorners(corners, b->transform(), b->center - b->size * 0.5f, b->center + b->size * 0.5f);
    return framingOf(camera, corners, aspect);
}

// How what the bike draws (rider included) fills the screen.
Framing bikeFraming(const hv::GameObject& camera, const hv::GameObject& bike, float aspect) {
    std::vector<Vec3> corners;
    hv::Bounds b = *hv::drawnBounds(bike);
    addCorners(corners, bike.transform(), b.min, b.max);
    return framingOf(camera, corners, aspect);
}

}  // namespace

// A wall between the bike and where its camera wants to be: the camera stops on the bike's side
// of it, a ball's width short; with the wall out of the way it sits where it wants.
TEST(BikeCamera, StaysOutOfWallsBetweenItAndTheBike) {
    struct Case {
        const char* name;
        int view;           // -1 chase, 1 side
        const char* wall;   // the wall in the way; the other is switched off
        bool wallOn;
        float wallX;  // the side wall's middle
    };
    const Case cases[] = {
        {"side view, wall beside the bike", 1, "SideWall", true, 1.6f},
        {"side view, wall hugging the bike", 1, "SideWall", true, 0.9f},
        {"side view, no wall", 1, "SideWall", false, 1.6f},
        {"chase view, wall behind the bike", -1, "BackWall", true, 1.6f},
        {"chase view, no wall", -1, "BackWall", false, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackSession t("BikeWall");
        t.find("SideWall")->SetActive(c.wall == std::string("SideWall") && c.wallOn);
        t.find("BackWall")->SetActive(c.wall == std::string("BackWall") && c.wallOn);
        hv::Transform& side = t.find("SideWall")->transform();
        side.setPosition({c.wallX, side.position().y, side.position().z});
        auto* cam = t.component<hv::BikeCamera>("MainCamera");
        ASSERT_NE(cam, nullptr);
        cam->currentView = c.view;
        t.seconds(1.0);
        Vec3 eye = t.position("MainCamera");
        Vec3 bike = t.position("Bike");
        if (c.view == 1) {
            // The side view sits 2.6 m to the right; the wall's near face is 0.25 m short of its
            // middle. A wall hugging the bike sends the eye up over it, not into the rider.
            float face = c.wallX - 0.25f;
            if (c.wallOn) EXPECT_LT(eye.x, face - cam->collisionRadius + 0.05f);
            else EXPECT_NEAR(eye.x - bike.x, 2.6f, 0.2f);
            EXPECT_GT(distance(eye, bike + Vec3{0, cam->lookAtHeight, 0}), 1.1f);
        } else {
            // The chase view sits 4.5 m behind (z 15.5); the wall's near face is at z = 17.25.
            if (c.wallOn) EXPECT_GT(eye.z, 17.25f + cam->collisionRadius - 0.05f);
            else EXPECT_LT(eye.z, 16.0f);
        }
        // Looking at the bike either way.
        EXPECT_TRUE(inView(*t.find("MainCamera"), bike + Vec3{0, 0.8f, 0}));
    }
}

// A 1 m barrier right against the bike: the physics makes it a taller, thicker box, but the
// camera keeps out of the barrier as drawn, so the side view stays beside the bike, above the
// barrier and looking across at the rider, instead of jumping up to look down from above.
TEST(BikeCamera, SideViewStaysBesideALowBarrierAgainstTheBike) {
    TrackSession t("BikeWall");
    t.find("SideWall")->SetActive(false);
    t.find("BackWall")->SetActive(false);
    t.find("LowBarrier")->SetActive(true);
    auto* cam = t.component<hv::BikeCamera>("MainCamera");
    ASSERT_NE(cam, nullptr);
    cam->currentView = 1;
    t.seconds(1.0);
    Vec3 eye = t.position("MainCamera");
    Vec3 bike = t.position("Bike");
    Vec3 wanted = t.position("Bike/CameraViews/Side");
    EXPECT_LT(eye.y - bike.y, 2.0f);  // not above the bike
    EXPECT_GT(eye.x - bike.x, 1.5f);  // out beside it
    EXPECT_LT(distance(eye, wanted), 0.3f);
    Vec3 look = t.find("MainCamera")->transform().forward();
    EXPECT_LT(look.x, -0.9f);  // across at the bike, not down at it
    EXPECT_TRUE(inView(*t.find("MainCamera"), bike + Vec3{0, 0.8f, 0}));
    // The barrier's own top is still in the way of a view from below it: that one is pulled in.
    Vec3 low = cam->clearEye(bike + Vec3{0, cam->lookAtHeight, 0}, bike + Vec3{2.6f, 0.6f, 0});
    EXPECT_LT(low.x - bike.x, 0.55f - cam->collisionRadius + 0.05f);
}

TEST(BikeCamera, FirstPersonViewLooksOverTheHandlebars) {
    TrackSession t("BikeWall");
    t.find("SideWall")->SetActive(false);
    t.find("BackWall")->SetActive(false);
    auto* cam = t.component<hv::BikeCamera>("MainCamera");
    cam->currentView = 0;
    t.seconds(0.5);
    ASSERT_TRUE(cam->firstPerson());
    hv::GameObject& eye = *t.find("MainCamera");
    hv::GameObject* bar = t.find("Bike/Body/Handlebar");
    EXPECT_TRUE(inView(eye, bar->transform().position()));
    for (float end : {-0.3f, 0.3f}) EXPECT_TRUE(inView(eye, bar->transform().TransformPoint({end, 0, 0})));
    EXPECT_TRUE(inView(eye, t.position("Bike") + Vec3{0, 0, 30}));  // and the road ahead
    // The rider is hidden while the eye is in his helmet, and back in the other views.
    EXPECT_FALSE(t.find("Bike/Rider/Helmet")->GetComponent<hv::MeshRenderer>()->enabled());
    cam->ChangeView();
    t.seconds(0.1);
    EXPECT_TRUE(t.find("Bike/Rider/Helmet")->GetComponent<hv::MeshRenderer>()->enabled());
}

// The hood view's lower edge looks at the road ahead, not at the car's own body.
TEST(ChaseCamera, HoodViewShowsTheRoad) {
    TrackSession t("TestTrack");
    t.seconds(0.2);
    auto* chase = t.component<hv::ChaseCamera>("MainCamera");
    ASSERT_NE(chase, nullptr);
    for (int i = 0; i < 3; ++i) chase->ChangeCamera();
    ASSERT_EQ(chase->cameraMode, 3);
    t.seconds(0.1);
    hv::GameObject& eye = *t.find("MainCamera");
    const auto* cam = eye.GetComponent<hv::Camera>();
    auto* carBody = t.component<hv::Rigidbody>("PlayerCar");
    // Rays along the bottom edge of the view, a degree inside it, left, middle and right.
    for (float across : {-0.8f, 0.0f, 0.8f}) {
        float down = (cam->fieldOfView * 0.5f - 1) * hv::kDeg2Rad;
        Vec3 local{across * std::tan(cam->fieldOfView * 0.5f * hv::kDeg2Rad), -std::tan(down), 1};
        Vec3 dir = eye.transform().TransformDirection(local.normalized());
        hv::RaycastHit hit;
        ASSERT_TRUE(hv::Physics::Raycast(eye.transform().position(), dir, hit, 100, hv::Physics::kDefaultRaycastLayers, false));
        EXPECT_NE(hit.rigidbody, carBody) << across;
        EXPECT_GT(hit.distance, 1.5f) << across;
    }
}

TEST(ChaseCamera, FieldOfViewWidensWithSpeedAndNitro) {
    TrackSession t("TestTrack");
    t.seconds(0.2);
    auto* chase = t.component<hv::ChaseCamera>("MainCamera");
    auto* cam = t.component<hv::Camera>("MainCamera");
    auto* car = t.component<hv::CarController>("PlayerCar");
    float base = chase->baseFieldOfView();
    EXPECT_FLOAT_EQ(base, 60);
    EXPECT_NEAR(cam->fieldOfView, base, 0.1f);
    t.input().keyDown(hv::KeyCode::UpArrow);
    t.seconds(2);
    float slower = cam->fieldOfView, slowerKmh = car->speed();
    t.seconds(2);
    float faster = cam->fieldOfView;
    EXPECT_GT(car->speed(), slowerKmh + 10);
    EXPECT_GT(slower, base + 1);
    EXPECT_GT(faster, slower + 1);
    EXPECT_LE(faster, base + chase->speedFov);
    // The nitro kicks it out further than the speed alone does.
    t.input().keyDown(hv::KeyCode::LeftShift);
    t.seconds(1);
    ASSERT_TRUE(car->nitroBurning());
    float share = car->speed() / car->topSpeed;
    EXPECT_GT(cam->fieldOfView, base + chase->speedFov * share + chase->nitroFov * 0.8f);
    t.input().keyUp(hv::KeyCode::LeftShift);
    t.input().keyUp(hv::KeyCode::UpArrow);
    // Stopped by the handbrake, it comes back.
    t.input().keyDown(hv::KeyCode::Space);
    t.seconds(6);
    EXPECT_LT(car->speed(), 5);
    EXPECT_LT(cam->fieldOfView, base + 1);
}

// On a phone held upright the chase view frames the car as a wide screen does: the car takes the
// same share of the screen's width (at the plain 60 degree view it would take three times as
// much), the view is not opened past its limit, and all of the car stays on screen.
TEST(ChaseCamera, FramesTheCarAlikeOnWideAndUprightScreens) {
    struct Screen {
        const char* name;
        float w, h;
    };
    const Screen screens[] = {{"1280x720", 1280, 720}, {"720x1280", 720, 1280}, {"1080x2340", 1080, 2340},
                              {"800x800", 800, 800}};
    float wideShare = 0;
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        TrackSession t("TestTrack");
        t.input().setScreenSize({s.w, s.h});
        t.seconds(1);
        const hv::GameObject* camera = t.find("MainCamera");
        auto* chase = t.component<hv::ChaseCamera>("MainCamera");
        ASSERT_TRUE(camera && chase);
        Framing f = framing(*camera, *t.find("PlayerCar"), s.w / s.h);
        EXPECT_TRUE(f.whole);
        EXPECT_LE(camera->GetComponent<hv::Camera>()->fieldOfView, chase->narrowFovLimit + 0.5f);
        if (wideShare == 0) {
            wideShare = f.width;
            EXPECT_GT(wideShare, 0.15f);
            EXPECT_LT(wideShare, 0.6f);
        } else {
            EXPECT_NEAR(f.width / wideShare, 1.0f, 0.05f);
        }
    }
}

// On a phone held upright the bike's camera frames the bike as the car's does: behind it and
// beside it, the bike takes the same share of the screen's width as on a wide screen (at the
// plain view it would take three times as much or more), all of it on screen; the view is not
// opened past its limit, and the rider's own view only widens.
TEST(BikeCamera, FramesTheBikeAlikeOnWideAndUprightScreens) {
    struct Screen {
        const char* name;
        float w, h;
    };
    const Screen screens[] = {{"1280x720", 1280, 720}, {"720x1280", 720, 1280}, {"1080x2340", 1080, 2340}};
    for (int view : {-1, 1}) {
        float wideShare = 0;
        for (const Screen& s : screens) {
            SCOPED_TRACE(std::string(s.name) + (view < 0 ? " chase view" : " side view"));
            TrackSession t("BikeWall");
            t.find("SideWall")->SetActive(false);
            t.find("BackWall")->SetActive(false);
            t.input().setScreenSize({s.w, s.h});
            auto* cam = t.component<hv::BikeCamera>("MainCamera");
            ASSERT_NE(cam, nullptr);
            cam->currentView = view;
            t.seconds(1);
            const hv::GameObject* camera = t.find("MainCamera");
            float fov = camera->GetComponent<hv::Camera>()->fieldOfView;
            EXPECT_LE(fov, cam->narrowFovLimit + 0.5f);
            Framing f = bikeFraming(*camera, *t.find("Bike"), s.w / s.h);
            EXPECT_TRUE(f.whole);
            if (wideShare == 0) {
                wideShare = f.width;
                EXPECT_NEAR(fov, cam->baseFieldOfView(), 0.01f);
                EXPECT_GT(wideShare, 0.08f);
                EXPECT_LT(wideShare, 0.6f);
            } else {
                EXPECT_GT(fov, cam->baseFieldOfView() + 10);
                EXPECT_NEAR(f.width / wideShare, 1.0f, 0.08f);
            }
            if (view == 1 && s.h > s.w) {
                // The rider's own view stays on the bike, only wider.
                cam->currentView = 0;
                t.seconds(0.2);
                EXPECT_LT(distance(t.position("MainCamera"), t.position("Bike/CameraViews/FirstPerson")), 0.01f);
                EXPECT_GT(camera->GetComponent<hv::Camera>()->fieldOfView, cam->baseFieldOfView() + 10);
            }
        }
    }
}

// A camera that widens itself on narrow screens when drawn (minAspect) is left to do so: the
// chase camera neither widens it again nor draws back.
TEST(ChaseCamera, LeavesACameraWithItsOwnMinAspectAlone) {
    TrackSession t("TestTrack");
    t.component<hv::Camera>("MainCamera")->minAspect = 1.5f;
    t.input().setScreenSize({720, 1280});
    t.seconds(1);
    auto* chase = t.component<hv::ChaseCamera>("MainCamera");
    EXPECT_NEAR(t.component<hv::Camera>("MainCamera")->fieldOfView, chase->baseFieldOfView(), 0.5f);
    Vec3 eye = t.position("MainCamera"), car = t.position("PlayerCar");
    EXPECT_LT(std::hypot(eye.x - car.x, eye.z - car.z), chase->distance * 1.2f);  // not drawn back
}

TEST(ChaseCamera, TrailsTheCarInATurn) {
    TrackSession t("TestTrack");
    t.seconds(0.2);
    t.input().keyDown(hv::KeyCode::UpArrow);
    t.seconds(2);
    t.input().keyDown(hv::KeyCode::RightArrow);
    t.seconds(0.6);
    float carYaw = t.find("PlayerCar")->transform().eulerAngles().y;
    float camYaw = t.find("MainCamera")->transform().eulerAngles().y;
    float behind = std::remainder(carYaw - camYaw, 360.0f);
    // Turning right, the camera still looks a little left of where the car points.
    EXPECT_GT(behind, 2);
    EXPECT_LT(behind, 35);
}

// A knock (the car's velocity changing more in one frame than driving can) shakes the chase
// view a little, and the shake dies away; steady driving does not shake it.
TEST(ChaseCamera, ShakesOnAKnockAndSettles) {
    TrackSession t("TestTrack");
    t.seconds(0.2);
    auto* chase = t.component<hv::ChaseCamera>("MainCamera");
    auto* body = t.component<hv::Rigidbody>("PlayerCar");
    t.input().keyDown(hv::KeyCode::UpArrow);
    float steady = 0;
    for (int f = 0; f < 120; ++f) {
        t.frames(1);
        steady = std::max(steady, chase->shake());
    }
    EXPECT_LT(steady, 0.01f);
    ASSERT_GT(body->velocity().length(), 8);
    body->setVelocity({});  // as if it had hit a wall
    t.frames(1);
    EXPECT_GT(chase->shake(), 0.3f);
    t.input().keyUp(hv::KeyCode::UpArrow);
    t.seconds(1.5);
    EXPECT_LT(chase->shake(), 0.01f);
}
