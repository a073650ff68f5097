// faremeter: the game in a window, or headless for play scripts, the demo and the autopilot.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "app/AppOptions.h"
#include "app/HeadlessRun.h"
#include "app/WindowRun.h"

int main(int argc, char** argv) {
  fm::AppOptions options;
  CLI::App app{"Fare Meter: carry passengers by auto-rickshaw through the city or by motorcycle rickshaw offroad."};
  app.set_version_flag("--version", std::string("faremeter ") + FAREMETER_VERSION);
  app.add_flag("--headless", options.headless, "Run without a window (play scripts, demo, autopilot)");
  std::string script, dataDir, autopilot, screenshot;
  std::uint64_t seed = 0;
  app.add_option("--script", script, "Play a play script (see README)")->check(CLI::ExistingFile);
  app.add_option("--data-dir", dataDir, "Where the settings store and the log live (default $XDG_DATA_HOME/faremeter)");
  auto* seedOption = app.add_option("--seed", seed, "Seed of the random numbers (default: from the clock)");
  app.add_option("--frame-dt", options.frameDt, "Fixed frame time of headless and scripted runs, in seconds")
      ->check(CLI::Range(0.0005, 1.0 / 3.0));
  app.add_flag("--log", options.log, "Echo the log to the console");
  app.add_flag("--demo", options.demo, "Headless: play a short demo and print what happens");
  auto* autopilotOption = app.add_option("--autopilot", autopilot, "Headless: let the autopilot drive (e.g. 'offroad 1-10', 'city 5')");
  app.add_flag("--fullscreen", options.fullscreen, "Window: full screen");
  bool noVsync = false;
  app.add_flag("--no-vsync", noVsync, "Window: do not wait for the display (for measuring)");
  app.add_flag("--stats", options.stats, "Window: print the median and 95th-percentile frame time every 5 s");
  app.add_option("--screenshot", screenshot, "Window: write a PNG of the window after --screenshot-after seconds and exit");
  app.add_option("--screenshot-after", options.screenshotAfter, "Seconds before --screenshot (default 3)");
  bool probeWindow = false;
  app.add_flag("--has-window-backend", probeWindow, "Exit 0 when this build can open a window")->group("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end well; every other command-line mistake is status 2, as a bad
    // script line is.
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }

  if (probeWindow) return fm::hasWindowBackend() ? 0 : 1;
  if (!script.empty()) options.script = script;
  if (!dataDir.empty()) options.dataDir = dataDir;
  if (seedOption->count()) options.seed = seed;
  if (autopilotOption->count()) options.autopilot = autopilot;
  if (!screenshot.empty()) options.screenshot = screenshot;
  options.vsync = !noVsync;

  if (options.headless) return fm::runHeadless(options);
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(display && *display) && !(wayland && *wayland)) {
    std::cerr << "faremeter: no display found. Run with --headless (for example: faremeter --headless --demo).\n";
    return 1;
  }
  if (!fm::hasWindowBackend()) {
    std::cerr << "faremeter: this build has no window backend; run with --headless.\n";
    return 1;
  }
  return fm::runWindow(options);
}
