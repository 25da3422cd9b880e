#pragma once
// Fixture of the layer check: state -> monetisation -> menus -> state, a cycle through three folders.
#include "monetisation/Ads.h"
