#pragma once
// Fixture of the layer check: a menu that includes the garage, which includes it back.
#include "garage/Shop.h"
