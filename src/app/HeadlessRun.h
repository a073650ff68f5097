// The game without a window: a play script, the demo or the autopilot. Returns the exit status.
#pragma once

#include "app/AppOptions.h"

namespace fm {

int runHeadless(const AppOptions& options);

}  // namespace fm
