#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/MainLoop.h"
#include "app/ScriptValues.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace fm {

namespace {

Engine* exposed = nullptr;
std::string answer;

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

bool mainLoopBlocks() {
  return false;
}

void exposeToPage(Engine* engine) {
  exposed = engine;
}

}  // namespace fm

extern "C" {

// A play-script path's value as JSON ({"error": ...} when it cannot be read), or for "rect.NAME"
// the drawn rectangle of the UI element NAME in canvas pixels from the top left, [x, y, w, h]
// (null when it is not drawn). The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* fm_page_query(const char* path) {
  using nlohmann::json;
  json value;
  const std::string p = path ? path : "";
  if (!fm::exposed) {
    value = json{{"error", "the game is not running"}};
  } else if (p.rfind("rect.", 0) == 0) {
    const std::string name = p.substr(5);
    fm::UiSystem& ui = fm::exposed->ui();
    value = nullptr;
    for (const fm::UiDrawItem& item : ui.drawList()) {
      if (!item.object || item.object->name() != name) continue;
      const float s = ui.scale();
      const float top = static_cast<float>(ui.screenSize().y) - item.rect.max().y * s;
      value = json::array({item.rect.min.x * s, top, item.rect.size.x * s, item.rect.size.y * s});
      break;
    }
  } else {
    std::string error;
    if (!fm::readScriptPath(*fm::exposed, p, value, error)) value = json{{"error", error}};
  }
  fm::answer = value.dump();
  return fm::answer.c_str();
}

}  // extern "C"
