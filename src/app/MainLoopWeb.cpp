#include <emscripten.h>

#include <memory>

#include "app/MainLoop.h"

namespace fm {

namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<void()> done;
};

void step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  if (loop->done) loop->done();
  delete loop;
}

}  // namespace

void runMainLoop(std::function<bool()> frame, std::function<void()> done) {
  // Paced by the page's animation frames (fps 0), and main returns at once: the game lives on.
  emscripten_set_main_loop_arg(step, new Loop{std::move(frame), std::move(done)}, 0, false);
}

bool mainLoopBlocks() { return false; }

}  // namespace fm
