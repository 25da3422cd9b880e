/*
 * Registers enemy as a field and adds no behaviour.
 */
#include "mission/ObjectRepositioner.h"

HV_REGISTER(ObjectRepositioner, hv::Behaviour) { t.field("enemy", &ObjectRepositioner::enemy); }
