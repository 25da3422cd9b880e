#pragma once
// A run without window or sound: frames advance by a fixed step.

#include <ostream>

#include "app/Options.h"

// Returns the process exit status.
int runHeadless(const Options& options, std::ostream& out, std::ostream& err);
// `haulvane profile dump` / `haulvane promo dump`.
int runDump(const Options& options, std::ostream& out, std::ostream& err);
