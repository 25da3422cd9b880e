/*
 * Registers the three scene fields that supply one default promotion entry.
 */
#include "monetisation/PromoDataScript.h"

HV_REGISTER(PromoDataScript, hv::Behaviour) {
    t.field("Id", &PromoDataScript::Id)
        .field("gameLink", &PromoDataScript::gameLink)
        .field("isPromoClicked", &PromoDataScript::isPromoClicked);
}
