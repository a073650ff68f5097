/*
 * Drives the game with a plain blocking loop; any pacing between frames comes from `frame` itself.
 */
#include "app/MainLoop.h"

namespace fm {

void runMainLoop(std::function<bool()> frame, std::function<void()> done) {
  while (frame()) {
  }
  if (done) done();
}

bool mainLoopBlocks() {
  return true;
}

void exposeToPage(Engine*) {}

}  // namespace fm
