// The frame loop, the one thing the desktop and the browser drive differently: on the desktop
// runMainLoop calls `frame` until it returns false, then `done`, and returns; in the browser the page
// owns the loop, so runMainLoop hands `frame` to it (once per animation frame) and returns at once,
// and `done` runs when `frame` first returns false. Whatever the two use must live on the heap.
#pragma once

#include <functional>

namespace fm {

void runMainLoop(std::function<bool()> frame, std::function<void()> done);

// False in the browser, where runMainLoop returns before the game has ended.
bool mainLoopBlocks();

class Engine;
// In the browser, lets the page read the game's state by the play scripts' paths (read only; the
// page's tests and its figures use it) until `engine` is gone (pass null then). Nothing elsewhere.
void exposeToPage(Engine* engine);

}  // namespace fm
