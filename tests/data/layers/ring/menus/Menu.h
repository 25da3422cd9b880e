#pragma once
// Fixture of the layer check: the step that closes the state -> monetisation -> menus cycle.
#include "state/Owner.h"
