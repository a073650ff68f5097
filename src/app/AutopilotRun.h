// The autopilot run: the game drives itself through offroad levels, headless, and says what
// happens, one line per event. `faremeter --headless --autopilot "offroad 1-10"`, and the demo.
#pragma once

#include <iosfwd>
#include <string>

namespace fm {

class Engine;

struct AutopilotPlan {
  int firstLevel = 1;
  int lastLevel = 1;
  // "city N": N deliveries in a row in the city instead of offroad levels (0: offroad).
  int cityDeliveries = 0;
};

// Reads "offroad N" or "offroad N-M" (levels 1..10). False with `error` set otherwise.
bool parseAutopilotPlan(const std::string& text, AutopilotPlan& plan, std::string& error);

// Plays the plan at `frameDt` per frame; returns 0 when every level was cleared, 1 otherwise.
int runAutopilot(Engine& engine, const AutopilotPlan& plan, double frameDt, std::ostream& out);

}  // namespace fm
