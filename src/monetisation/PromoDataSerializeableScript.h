#pragma once
// One cross-promotion entry as stored in Promodata.Gd (members in file order).

#include <optional>
#include <string>

struct PromoDataSerializeableScript {
    int Id = 0;
    std::optional<std::string> gameLink;  // null in the file stays null
    bool isPromoClicked = false;

    bool operator==(const PromoDataSerializeableScript&) const = default;
};
