#pragma once
// Fixture of the layer check: a garage that includes the menu that includes it.
#include "menus/Popup.h"
