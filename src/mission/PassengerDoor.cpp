/*
 * Registers a type without fields, found by its type alone.
 */
#include "mission/PassengerDoor.h"

HV_REGISTER(PassengerDoor, hv::Behaviour) {}
