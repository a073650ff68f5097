// A small world for the overlay tests (one per case; the engine is its own): the real overlay resources, and
// scenes 0 and 2 that only count how often they were built, so a test sees which scene a loading step asked
// for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/overlays/Overlays.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "state/constants.h"

namespace fm {

struct OverlayWorld {
  static constexpr double kFrame = 1.0 / 60;

  // `scenes`: the counting scenes this build has.
  explicit OverlayWorld(const std::vector<int>& scenes = {0, 2}) {
    constants::resetToProgramStart();
    registerOverlays(engine);
    for (int index : scenes) engine.registerScene(index, [this, index](Engine&) { ++builds[index]; });
  }
  ~OverlayWorld() { constants::resetToProgramStart(); }

  void frames(int n) {
    for (int k = 0; k < n; ++k) engine.runFrame(kFrame);
  }
  // Runs frames until `s` more seconds of real time have passed.
  void realSeconds(double s) {
    const double end = engine.time().realtime() + s - 1e-9;
    while (engine.time().realtime() < end) engine.runFrame(kFrame);
  }
  bool exists(const char* tag) const { return engine.findWithTag(tag) != nullptr; }
  // Tags of the live overlay roots, in creation order.
  std::vector<std::string> overlays() const {
    std::vector<std::string> tags;
    for (GameObject* o : engine.objects())
      if (!o->parent() && !o->destroyed() && !o->templateName().empty()) tags.push_back(o->tag());
    return tags;
  }
  bool click(const char* name) {
    Button* b = engine.ui().findActive<Button>(name);
    return b && engine.ui().click(*b);
  }
  int built(int scene) { return builds[scene]; }
  bool logged(const std::string& text) {
    for (const std::string& line : engine.log().lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  Engine engine;
  std::map<int, int> builds;
};

}  // namespace fm
