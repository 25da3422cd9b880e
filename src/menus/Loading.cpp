/*
 * Registers the marker type and exposes no fields or operations.
 */
#include "menus/Loading.h"

HV_REGISTER(Loading, hv::Behaviour) {}
