#pragma once

#include "app/run/options.h"

#include <functional>

namespace shoal {

// runHeadless, with a look at the live game just before the final dump and the end of the run
// (the stage is torn down when the run returns). For tests.
int runHeadlessInspecting(const HeadlessOptions& options, const std::function<void()>& atEnd);

} // namespace shoal
