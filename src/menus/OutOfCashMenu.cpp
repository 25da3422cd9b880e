/*
 * Fills in the popup each time it is enabled, from the profile and two static flags. The flags
 * choose the price and the balance to compare, so they must be set before the object is activated.
 */
#include "menus/OutOfCashMenu.h"

#include "menus/MenuProfile.h"
#include "state/Money.h"

HV_REGISTER(OutOfCashMenu, hv::Behaviour) {
    t.field("totalCoins", &OutOfCashMenu::totalCoins)
        .field("requiredCoins", &OutOfCashMenu::requiredCoins)
        .field("titleText", &OutOfCashMenu::titleText);
}

bool OutOfCashMenu::isCarBuy = false;
bool OutOfCashMenu::isUpgrade = false;

void OutOfCashMenu::OnEnable() {
    playerData = menus::profile();
    if (!playerData) return;
    int price = 0;
    int have = playerData->PlayerGold;
    // Tested first, so an upgrade wins when isCarBuy is set too. With neither flag the current
    // environment is priced.
    if (isUpgrade) {
        // An upgrade is paid in cash.
        if (PlayerCar* car = menus::selectedVehicle(*playerData)) price = car->UpgradePrice;
        have = playerData->PlayerCash;
    } else if (isCarBuy) {
        if (PlayerCar* car = menus::selectedVehicle(*playerData)) price = car->UnlockPrice;
    } else if (PlayerEnvironment* env = menus::environment(*playerData, playerData->CurrentEnvironment)) {
        price = env->UnlockPrice;
    }
    // The shortfall: a price of 5000 with 3200 owned shows 1800. The balance is widened before it
    // is negated, so the negation cannot overflow an int.
    menus::setText(requiredCoins, std::to_string(Money::sum(price, -static_cast<std::int64_t>(have))));
    menus::setText(totalCoins, std::to_string(have));
    menus::setText(titleText, isUpgrade ? "NOT ENOUGH CASH" : "NOT ENOUGH GOLD");
}
