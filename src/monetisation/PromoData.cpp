/*
 * Registers the scene's default promotion list under the name PromoListList.
 */
#include "monetisation/PromoData.h"

HV_REGISTER(PromoData, hv::Behaviour) { t.field("PromoListList", &PromoData::PromoListList); }
