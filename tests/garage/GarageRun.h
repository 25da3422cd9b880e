/*
 * Starts a game run on fixture assets and gives tests short ways to reach the garage's menus,
 * widgets and display vehicles. The helpers build a scene path and resolve it through object().
 * The screen stays closed after construction, so a test can edit the profile first and then call
 * open().
 */
#pragma once
// A headless run of the garage template on a small fixture scene (profile owner, analytics and
// the "Garage" template from the game's own templates folder).

#include <gtest/gtest.h>

#include <string>

#include "garage/VehicleMenuManager.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "support/FixtureAssets.h"
#include "support/GameRun.h"

struct GarageRun : GameRun {
    static constexpr const char* kMenu = "Garage/GarageCanvas/VehicleMenu";
    // Initialised before the constructor's body runs, which needs its path for the configuration.
    FixtureAssets assets{"garage"};

    // Another scene name lets a derived run use the same assets, as the orbit camera tests do. A
    // failed start is recorded with its error.
    explicit GarageRun(const std::string& scene = "GarageStand") {
        RunConfig c;
        c.assets = assets.path();
        std::string error;
        EXPECT_TRUE(start(c, scene, error)) << error;
        session->frames(1);
    }

    // Throws on an unknown path, so callers may use the reference without a null check.
    hv::GameObject& object(const std::string& path) {
        hv::GameObject* g = world().findPath(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }
    PlayerCar& car(int n) { return (*profile().CarsList)[static_cast<size_t>(n - 1)]; }

    // The component is dereferenced unchecked: the object at this path must carry it.
    VehicleMenuManager& city() { return *object(std::string(kMenu) + "/CityGarage").GetComponent<VehicleMenuManager>(); }
    VehicleMenuManagerOffRoad& offRoad() {
        return *object(std::string(kMenu) + "/OffRoadGarage").GetComponent<VehicleMenuManagerOffRoad>();
    }
    hv::GameObject& cityWidget(const std::string& name) { return object(std::string(kMenu) + "/CityGarage/" + name); }
    hv::GameObject& offRoadWidget(const std::string& name) { return object(std::string(kMenu) + "/OffRoadGarage/" + name); }
    hv::GameObject& displayCar(int n) { return object("Garage/GarageWorld/DisplayCars/Vehicle" + std::to_string(n)); }
    hv::GameObject& offRoadCar(int n) { return object("Garage/GarageWorld/OffRoadCars/Vehicle" + std::to_string(n)); }
    // The cars of one display set that are shown.
    std::vector<int> shown(const std::string& set) {
        std::vector<int> out;
        for (int n = 1; n <= 5; ++n)
            if (object("Garage/GarageWorld/" + set + "/Vehicle" + std::to_string(n)).activeInHierarchy()) out.push_back(n);
        return out;
    }

    // Opens the garage screen as the menu controller does.
    void open() { object(kMenu).SetActive(true); }
    void close() { object(kMenu).SetActive(false); }
    // Records a failure with the target's path and the reason, and also returns the outcome so
    // that a caller can stop.
    bool click(hv::GameObject& target) {
        std::string why;
        bool ok = clickAnywhere(target, &why);
        EXPECT_TRUE(ok) << target.path() << ": " << why;
        return ok;
    }
};
