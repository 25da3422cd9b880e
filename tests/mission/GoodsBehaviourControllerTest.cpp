// The goods models on the player's car and the decks of a carrier truck follow the level in play:
// a plain level shows its goods from the start, a pickup level only once the cargo is on board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/CarrierVehicles.h"
#include "mission/GoodsBehaviourController.h"
#include "mission/PickPassengers.h"
#include "mission/PickupRun.h"

namespace {

const std::vector<std::string> kGoods = {"Gas", "Fuel", "Milk", "Beverages"};

// Which of the car's goods models are shown, by name.
std::vector<std::string> shownGoods(PickupRun& run) {
    std::vector<std::string> out;
    for (const auto& name : kGoods)
        if (run.active("PlayerCar/Goods/" + name)) out.push_back(name);
    return out;
}

}  // namespace

TEST(GoodsBehaviourController, ShownFromTheStartOnlyOutsidePickupLevels) {
    struct Case {
        int level;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{PickupRun::PLAIN, {"Beverages"}}, Case{PickupRun::CARGO, {}},
                          Case{PickupRun::PASSENGER, {}}, Case{PickupRun::SWITCH, {"Gas"}}}) {
        SCOPED_TRACE(c.level);
        PickupRun run(c.level);
        EXPECT_EQ(shownGoods(run), c.shown);
    }
}

TEST(GoodsBehaviourController, ThePickupPutsTheZonesCargoOnTheCar) {
    PickupRun run(PickupRun::CARGO);
    run.pressStart();
    EXPECT_TRUE(run.active("Levels/Cargo/Pickup/Crates"));
    ASSERT_TRUE(run.driveTo(18));
    run.seconds(2);
    EXPECT_TRUE(MConstants::isPassengerPicked);
    EXPECT_FALSE(run.active("Levels/Cargo/Pickup/Crates"));
    EXPECT_EQ(shownGoods(run), std::vector<std::string>{"Milk"});
}

TEST(GoodsBehaviourController, AGoodsTypeWithoutAModelShowsNothing) {
    PickupRun run(PickupRun::CARGO);
    auto* goods = run.component<GoodsBehaviourController>("PlayerCar/Goods");
    goods->GoodsItemList.resize(2);
    goods->ShowGoods();
    EXPECT_TRUE(shownGoods(run).empty());
    EXPECT_TRUE(run.logContains("PlayerCar/Goods: GoodsBehaviourController.GoodsItemList has no model for goods type 2"));
}

TEST(CarrierVehicles, DecksShowTheLevelsVehicles) {
    PickupRun run(PickupRun::PLAIN);
    auto deck = [&](const std::string& name) {
        std::vector<bool> out;
        for (const char* model : {"Car", "Quad", "Limo"})
            out.push_back(run.active("Levels/Plain/Carrier/" + name + "/" + model));
        return out;
    };
    // The level shows a car and a limousine below; the upper deck is left as placed.
    EXPECT_EQ(deck("Lower"), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(deck("Upper"), (std::vector<bool>{true, true, true}));
    run.component<CarrierVehicles>("Levels/Plain/Carrier")->ShowUpperVehicle();
    EXPECT_EQ(deck("Upper"), (std::vector<bool>{false, true, false}));
}
