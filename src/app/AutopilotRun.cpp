/*
 * Plays the game unattended, from a line of text to an exit status: parseAutopilotPlan turns the
 * text into a plan, and runAutopilot plays it as city deliveries or as a range of offroad levels.
 * Both kinds of run load the scene, switch on the autopilot through ScriptHooks, then step the
 * engine frame by frame. They learn what happened by watching the game's globals in constants, the
 * stored score and tagged menu objects, and write each event to the output stream. The status is 0
 * only when everything planned was achieved.
 */
#include "app/AutopilotRun.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/services/ScriptHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldList.h"
#include "platform/services/SettingsStore.h"
#include "state/SettingsKeys.h"
#include "state/constants.h"

namespace fm {

namespace {

constexpr int kCityScene = 1;
constexpr int kOffroadScene = 2;
constexpr int kLevelCount = 10;
// The longest city run asked for in one go (a soak of many hours at the default frame time).
constexpr int kMostDeliveries = 100000;
// A level that neither clears nor fails this long after its limit is stuck (a vehicle on its roof).
constexpr double kGraceSeconds = 30;

// Right-aligned to six characters so that the times line up: 12.34 gives "  12.3 s".
std::string clock(double seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%6.1f s", seconds);
  return text;
}

// What is left of the city's damage bar, as the HUD shows it.
std::string damageBar() {
  char text[40];
  std::snprintf(text, sizeof text, "damage bar %g of 10", std::round(constants::damage * 10.0) / 10.0);
  return text;
}

// How many offroad levels the level selection opens: "unlocklevels" k opens levels 1 to k + 1.
std::string levelsOpen(Engine& engine) {
  // A stored value outside 0 to 9 is pulled into range: 12 counts as 9 and reads as 10 levels
  // open.
  const int unlocked = std::clamp(engine.settings().getInt(SettingsKeys::unlocklevels), 0, kLevelCount - 1);
  return "levels open: " + std::to_string(unlocked + 1);
}

}  // namespace

// Spaces around the parts are accepted, but at least one must follow the keyword. The plan is
// filled in as the numbers are read, so after a false return its contents must not be used; the
// error then holds the message to show.
bool parseAutopilotPlan(const std::string& text, AutopilotPlan& plan, std::string& error) {
  // Read by hand: a regular expression recursed once per character and overflowed the stack on
  // long arguments, and std::stoi threw on numbers past an int.
  constexpr std::size_t kLongestShown = 60;
  const std::string shown = text.size() > kLongestShown ? text.substr(0, kLongestShown) + "..." : text;
  const std::string usage = "--autopilot takes \"offroad N\" or \"offroad N-M\" (levels 1 to 10) or \"city N\" "
                            "(N deliveries, 1 to " + std::to_string(kMostDeliveries) + "), got \"" + shown + "\"";
  std::size_t i = 0;
  auto spaces = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  // A number: digits, held just past the largest count taken (so no overflow).
  auto number = [&](int& out) {
    const std::size_t begin = i;
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // The cap is applied at each digit: from 100001 a further 9 gives 1000019, cut back to
      // 100001. A number of any length thus ends above every permitted range and is turned down by
      // the checks below.
      value = std::min<long long>(value * 10 + (text[i] - '0'), kMostDeliveries + 1);
      ++i;
    }
    out = static_cast<int>(value);
    // False when no digit was there, which tells a missing number from a zero.
    return i > begin;
  };
  spaces();
  const std::string city = "city";
  if (text.compare(i, city.size(), city) == 0) {
    i += city.size();
    const std::size_t afterCity = i;
    spaces();
    // The comma expression stores the message first and then returns false.
    if (i == afterCity || !number(plan.cityDeliveries)) return error = usage, false;
    spaces();
    if (i != text.size() || plan.cityDeliveries < 1 || plan.cityDeliveries > kMostDeliveries) return error = usage, false;
    return true;
  }
  // runAutopilot picks the city run by a count above 0, so a reused plan must not keep an old one.
  plan.cityDeliveries = 0;
  const std::string word = "offroad";
  if (text.compare(i, word.size(), word) != 0) return error = usage, false;
  i += word.size();
  const std::size_t afterWord = i;
  spaces();
  if (i == afterWord || !number(plan.firstLevel)) return error = usage, false;
  spaces();
  // A single level is a range of one: "offroad 3" plays 3 to 3, "offroad 3-5" plays three levels.
  plan.lastLevel = plan.firstLevel;
  if (i < text.size() && text[i] == '-') {
    ++i;
    spaces();
    if (!number(plan.lastLevel)) return error = usage, false;
    spaces();
  }
  if (i != text.size()) return error = usage, false;
  if (plan.firstLevel < 1 || plan.lastLevel > kLevelCount || plan.firstLevel > plan.lastLevel) {
    error = "--autopilot levels must run upward within 1 to 10, got \"" + shown + "\"";
    return false;
  }
  return true;
}

namespace {

// N deliveries in a row in the city: OK on each fare panel as a player would press it; the run ends
// early when it fails.
int runCity(Engine& engine, int deliveries, double frameDt, std::ostream& out) {
  if (!engine.hasScene(kCityScene)) {
    out << "autopilot: the city scene is not built into this game\n";
    return 1;
  }
  // Mode, target scene and time scale are set before the scene loads; the autopilot is asked for
  // only after the load and one frame.
  engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kCityMode);
  constants::scenetoload = kCityScene;
  engine.setTimeScale(1);
  engine.loadScene(kCityScene);
  engine.runFrame(frameDt);
  auto* hooks = engine.service<ScriptHooks>();
  std::string error;
  if (!hooks || !hooks->autopilot(true, error)) {
    out << "autopilot: " << (error.empty() ? "this game has no autopilot" : error) << "\n";
    return 1;
  }
  // Score and pedestrian count are taken at the start, because the closing line reports
  // differences from them.
  const int scoreBefore = engine.settings().getInt(SettingsKeys::score);
  const std::size_t pedestrians = engine.countWithTag("pedestrian");
  double pickupTotal = 0, dropTotal = 0, pickupLimits = 0, dropLimits = 0;
  double legStart = engine.time().time();
  bool onDrop = false;
  int done = 0;
  int pickupIndex = -1;
  std::string outcome;
  double lastProgress = engine.time().time();
  while (outcome.empty()) {
    engine.runFrame(frameDt);
    const double now = engine.time().time();
    // A leg to the pickup ends when the drop point exists, both as the game's flag and as a tagged
    // object.
    if (!onDrop && constants::dropinstantiated && engine.findWithTag("droppoint")) {
      FieldList fields;
      if (Component* director = engine.findComponentByTypeName("spawner")) director->describe(fields);
      const int index = fields.values().value("randpickup", -1);
      // Kept beyond this block, because the later drop looks up its limit by the same pickup
      // point. If the field is not found the index is -1, and the clamp then reads entry 0.
      pickupIndex = index;
      const double leg = now - legStart;
      pickupTotal += leg;
      pickupLimits += constants::pickuptime[std::clamp(index, 0, 9)];
      out << "delivery " << done + 1 << ": " << clock(leg) << "  picked up at point " << index << " (limit "
          << constants::pickuptime[std::clamp(index, 0, 9)] << " s)\n";
      onDrop = true;
      legStart = now;
      lastProgress = now;
    }
    // The game's own counter running ahead of the local one marks a drop: with two done, a count
    // of 3 completes the third.
    if (onDrop && constants::targetscompleted > done) {
      const double leg = now - legStart;
      dropTotal += leg;
      dropLimits += constants::droptime[std::clamp(pickupIndex, 0, 9)];
      ++done;
      out << "delivery " << done << ": " << clock(leg) << "  dropped (limit "
          << constants::droptime[std::clamp(pickupIndex, 0, 9)] << " s), fare paid, score $"
          << engine.settings().getInt(SettingsKeys::score) << ", " << damageBar() << "\n";
      onDrop = false;
      lastProgress = now;
    }
    // The fare panel waits for OK at time scale 0: press it. It is looked for only while the game
    // stands still (a search of every object by name).
    if (GameObject* ok = engine.time().timeScale() == 0 ? engine.findByName("collect") : nullptr;
        ok && ok->activeInHierarchy()) {
      if (Component* control = engine.findComponentByTypeName("playercontrol")) control->callMethod("ok");
      // The last delivery ends the run at its OK press, not at the drop, so its panel is answered
      // too.
      if (done >= deliveries) outcome = "done";
      // The next leg starts here, so the time between the drop and OK belongs to neither leg.
      legStart = engine.time().time();
    }
    // These checks come after the panel and may replace "done"; the exit status goes by the number
    // of deliveries, not by this word. Stuck means over 400 s of engine time since the last pickup
    // or drop.
    if (engine.findWithTag("FailMenu")) outcome = "failed";
    else if (now - lastProgress > 400) outcome = "stuck";
    else if (engine.quitRequested()) outcome = "quit";
  }
  out << "city: " << outcome << " after " << done << " of " << deliveries << " deliveries, fares $"
      << engine.settings().getInt(SettingsKeys::score) - scoreBefore << ", " << damageBar()
      << ", pedestrians struck " << pedestrians - engine.countWithTag("pedestrian") << "\n";
  // The averages divide by the deliveries made, so with none the line is left out.
  if (done > 0) {
    char line[160];
    std::snprintf(line, sizeof line, "city: average leg %.1f s to the pickup (limit %.1f s), %.1f s to the drop (limit %.1f s)\n",
                  pickupTotal / done, pickupLimits / done, dropTotal / done, dropLimits / done);
    out << line;
  }
  out << "autopilot: " << done << " of " << deliveries << " deliveries made\n";
  return done >= deliveries ? 0 : 1;
}

}  // namespace

int runAutopilot(Engine& engine, const AutopilotPlan& plan, double frameDt, std::ostream& out) {
  if (plan.cityDeliveries > 0) return runCity(engine, plan.cityDeliveries, frameDt, out);
  if (!engine.hasScene(kOffroadScene)) {
    out << "autopilot: the offroad scene is not built into this game\n";
    return 1;
  }
  engine.settings().setInt(SettingsKeys::Mode, SettingsKeys::kOffroadMode);
  int cleared = 0;
  // Every level loads the scene afresh and has the autopilot switched on again. A failed or stuck
  // level does not stop the run; the next one is still played.
  for (int level = plan.firstLevel; level <= plan.lastLevel; ++level) {
    constants::currentlevel = level;
    constants::scenetoload = kOffroadScene;
    // Set back for each level, so that the scale the previous one ended on does not carry over.
    engine.setTimeScale(1);
    engine.loadScene(kOffroadScene);
    engine.runFrame(frameDt);
    auto* hooks = engine.service<ScriptHooks>();
    std::string error;
    if (!hooks || !hooks->autopilot(true, error)) {
      out << "autopilot: " << (error.empty() ? "this game has no autopilot" : error) << "\n";
      return 1;
    }
    const int scoreBefore = engine.settings().getInt(SettingsKeys::score);
    // Levels count from 1 and the table from 0: level 1 reads entry 0.
    const double limit = constants::leveltimer[level - 1];
    const double start = engine.time().time();
    out << "level " << level << ": start, " << limit << " s on the clock\n";
    bool picked = false, dropped = false;
    std::string outcome;
    while (outcome.empty()) {
      engine.runFrame(frameDt);
      const double t = engine.time().time() - start;
      // A single passenger makes the drop point in the frame it boards: watch for either.
      if (!picked && (constants::pickupreached || constants::dropinstantiated)) {
        picked = true;
        out << "level " << level << ": " << clock(t) << "  passengers picked up\n";
      }
      // Any change of the score since the level began is taken as the fare being paid, and is
      // reported once.
      if (!dropped && engine.settings().getInt(SettingsKeys::score) != scoreBefore) {
        dropped = true;
        out << "level " << level << ": " << clock(t) << "  passengers dropped, fare $"
            << engine.settings().getInt(SettingsKeys::score) - scoreBefore << "\n";
      }
      // A clear menu wins over a fail menu seen in the same frame. With a limit of 120 s, a level
      // showing neither is given up once 150 s have passed.
      if (engine.findWithTag("LevelClearMenu")) outcome = "cleared";
      else if (engine.findWithTag("FailMenu")) outcome = "failed";
      else if (t > limit + kGraceSeconds) outcome = "stuck";
      else if (engine.quitRequested()) outcome = "quit";
    }
    out << "level " << level << ": " << outcome << ", score $" << engine.settings().getInt(SettingsKeys::score)
        << ", " << levelsOpen(engine) << "\n";
    if (outcome == "cleared") ++cleared;
    // Quitting skips the remaining levels, which still count as planned, so the run then returns
    // 1.
    if (outcome == "quit") break;
  }
  const int planned = plan.lastLevel - plan.firstLevel + 1;
  out << "autopilot: " << cleared << " of " << planned << " levels cleared\n";
  return cleared == planned ? 0 : 1;
}

}  // namespace fm
