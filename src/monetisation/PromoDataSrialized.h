#pragma once
// The cross-promotion list kept in Promodata.Gd. The list is absent (null in the file) until it
// is first filled; an absent list differs from an empty one.

#include "monetisation/PromoDataSerializeableScript.h"

#include <optional>
#include <vector>

struct PromoDataSrialized {
    std::optional<std::vector<PromoDataSerializeableScript>> PromoListList;

    bool operator==(const PromoDataSrialized&) const = default;
};
