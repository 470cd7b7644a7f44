#pragma once

#include "app/run/options.h"

namespace shoal {

// `shoal headless ...`: the whole game on the headless backend, driven by a script.
int runHeadless(const HeadlessOptions& options);
// `shoal sim ...`: bots play levels headless and print a balance table.
int runSim(const SimOptions& options);

} // namespace shoal
