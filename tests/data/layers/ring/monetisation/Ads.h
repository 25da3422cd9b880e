#pragma once
// Fixture of the layer check: one step of the state -> monetisation -> menus -> state cycle.
#include "menus/Menu.h"
