#pragma once
// One cross-promotion entry as stored in Promodata.Gd (members in file order).

#include <string>

struct PromoDataSerializeableScript {
    int Id = 0;
    std::string gameLink;
    bool isPromoClicked = false;

    bool operator==(const PromoDataSerializeableScript&) const = default;
};
