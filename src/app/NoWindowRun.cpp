// Stand-in until the window backend (WindowRun.cpp) is built: delete this file when it is.
#include "app/WindowRun.h"

#include <iostream>

namespace fm {

bool hasWindowBackend() {
  return false;
}

int runWindow(const AppOptions&) {
  std::cerr << "faremeter: this build has no window backend yet; run with --headless\n";
  return kExitNoWindow;
}

}  // namespace fm
