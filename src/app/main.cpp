// faremeter: the game in a window, or headless for play scripts, the demo and the autopilot.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/AppOptions.h"
#include "app/HeadlessRun.h"
#include "app/WindowRun.h"
#include "platform/core/Platform.h"

// Works in three stages: CLI11 checks each option on its own, the results are copied into
// `options`, and the combinations are then tested against each other and the display. All of it
// happens before runHeadless or runWindow is called, so a refusal here starts no engine.
int main(int argc, char** argv) {
  fm::AppOptions options;
  CLI::App app{
      "Fare Meter: carry passengers by auto-rickshaw through the city or by motorcycle rickshaw offroad."};
  app.set_version_flag("--version", std::string("faremeter ") + FAREMETER_VERSION);
  app.add_flag("--headless", options.headless, "Run without a window (play scripts, demo, autopilot)");
  // These hold the raw text until parsing is over. The matching fields of `options` are filled
  // only for options that were given, so the rest of the program can tell "not given" from a
  // value.
  std::string script, dataDir, autopilot, screenshot, seed;
  auto* scriptOption =
      app.add_option("--script", script, "Play a play script (see README)")->check(CLI::ExistingFile);
  auto* dataDirOption =
      app.add_option("--data-dir", dataDir,
                     "Where the settings store and the log live (default $XDG_DATA_HOME/faremeter)")
          ->check(CLI::Validator(
              [](const std::string& text) -> std::string {
                // An empty value is a slip, not a request for the player's own save.
                return text.empty() ? "must name a folder (leave --data-dir out for your own save)" : "";
              },
              "DIR"));
  auto* seedOption =
      app.add_option("--seed", seed, "Seed of the random numbers (default: from the clock)")
          ->check(CLI::Validator(
              [](const std::string& text) -> std::string {
                // A validator accepts by returning an empty string; any other text is the error
                // shown. Using parseSeed here as well as for the conversion below means a seed
                // that passes this check also converts.
                return fm::parseSeed(text) ? "" : "must be a whole number from 0 to 18446744073709551615";
              },
              "N in [0, 2^64 - 1]"));
  app.add_option("--frame-dt", options.frameDt, "Fixed frame time of headless and scripted runs, in seconds")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // CLI::Range lets "nan" through: no comparison with it is false.
            double v = 0;
            try {
              v = std::stod(text);
            } catch (const std::exception&) {
              return "not a number: " + text;
            }
            // isfinite turns away nan and the infinities. The upper bound is exactly a third, so
            // 0.3333 passes and 0.3334 does not.
            return std::isfinite(v) && v >= 0.0005 && v <= 1.0 / 3.0 ? "" : "must be from 0.0005 to 0.3333";
          },
          "SECONDS in [0.0005, 1/3]"));
  std::string logLevel;
  // The level may be left out: a bare --log still counts as given but carries empty text, which is
  // why "" is among the accepted members.
  auto* logOption =
      app.add_option("--log", logLevel,
                     "Echo the log to the console from LEVEL up (default info); 'debug' also keeps "
                     "the per-frame lines in the log file")
          ->expected(0, 1)
          ->type_name("[LEVEL]")
          ->check(CLI::IsMember({"", "debug", "info", "warning", "error"}));
  auto* demoOption = app.add_flag(
      "--demo", options.demo, "Headless: the autopilot plays offroad levels 1 to 3 and prints what happens");
  auto* autopilotOption = app.add_option("--autopilot", autopilot,
                                         "Headless: let the autopilot drive offroad levels ('offroad 4', "
                                         "'offroad 1-10') or city deliveries ('city 20')");
  app.add_flag("--fullscreen", options.fullscreen, "Window: full screen");
  bool noVsync = false;
  app.add_flag("--no-vsync", noVsync, "Window: do not wait for the display (for measuring)");
  app.add_flag("--stats", options.stats, "Window: print the median and 95th-percentile frame time every 5 s");
  auto* screenshotOption =
      app.add_option("--screenshot", screenshot,
                     "Window: write a PNG of the window after --screenshot-after seconds and exit");
  app.add_option("--screenshot-after", options.screenshotAfter, "Seconds before --screenshot (default 3)")
      ->needs(screenshotOption)
      ->check(CLI::Range(0.0, 3600.0));
  std::string quality;
  float renderScale = 0;
  auto* qualityOption =
      app.add_option("--quality", quality,
                     "Graphics quality, kept for later runs: high (sun shadows), medium (blob "
                     "shadows), low (none, 3D at 0.75 scale); the first start picks one")
          ->check(CLI::IsMember({"high", "medium", "low"}));
  auto* renderScaleOption =
      app.add_option(
             "--render-scale", renderScale,
             "Scale of the 3D view, kept for later runs (the UI stays sharp); 0 for the quality's own")
          ->check(CLI::Validator(
              [](const std::string& text) -> std::string {
                // Starts outside the accepted values, so text that stof cannot read fails the test
                // below. Starting from 0 would let it pass as "the quality's own".
                float v = -1;
                try {
                  v = std::stof(text);
                } catch (const std::exception&) {
                }
                // Worded as what is accepted, so nan, which fails every comparison here, is
                // refused: 0 and 0.5 pass, 0.1 and 1.5 do not.
                return v == 0 || (v >= 0.25f && v <= 1) ? "" : "must be 0 or from 0.25 to 1";
              },
              "SCALE in [0.25, 1] or 0"));
  demoOption->excludes(autopilotOption);
  // Together with the line above, this leaves at most one of --script, --demo and --autopilot in a
  // run.
  scriptOption->excludes(demoOption)->excludes(autopilotOption);
  bool probeWindow = false;
  // The empty group keeps this flag out of the --help text.
  app.add_flag("--has-window-backend", probeWindow, "Exit 0 when this build can open a window")->group("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end well; every other command-line mistake is status 2, as a bad
    // script line is.
    const int status = app.exit(e);
    return status == 0 ? 0 : fm::kExitUsage;
  }

  // Answered before the display is looked at, so the probe also works on a machine without one.
  if (probeWindow) return fm::hasWindowBackend() ? 0 : 1;
  if (logOption->count()) {
    options.log = true;
    // With a bare --log the level keeps the default it has in AppOptions.
    if (!logLevel.empty()) fm::Log::parseLevel(logLevel, options.logLevel);
  }
  if (!script.empty()) options.script = script;
  if (dataDirOption->count()) options.dataDir = dataDir;
  if (seedOption->count()) options.seed = fm::parseSeed(seed);
  if (autopilotOption->count()) options.autopilot = autopilot;
  if (qualityOption->count()) options.quality = quality;
  // Goes by the count, not the value: 0 is a legal scale and also what the variable holds when the
  // option is absent.
  if (renderScaleOption->count()) options.renderScale = renderScale;
  if (!screenshot.empty()) options.screenshot = screenshot;
  options.vsync = !noVsync;
  if (options.screenshot) {
    std::error_code ec;
    // Empty for a bare file name such as "shot.png", which lands in the current folder and needs
    // no check. With `ec`, is_directory reports a failure as false instead of throwing.
    const std::filesystem::path folder = options.screenshot->parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      std::cerr << "--screenshot: the folder " << folder.string() << " does not exist\n";
      return fm::kExitUsage;
    }
  }

  // The demo and the autopilot run headless whatever the display: they print what happens.
  if (options.demo || options.autopilot) {
    // Must come before `headless` is set below; otherwise the next check would blame a --headless
    // that the player never typed.
    if (options.screenshot || options.fullscreen) {
      std::cerr << "--demo and --autopilot run headless: --screenshot and --fullscreen do not apply\n";
      return fm::kExitUsage;
    }
    options.headless = true;
  }
  if (options.headless && options.screenshot) {
    std::cerr << "--screenshot needs the window: leave out --headless\n";
    return fm::kExitUsage;
  }
  if (!options.headless) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A page always has its canvas.
    if (!fm::kBrowserBuild && !(display && *display) && !(wayland && *wayland)) {
      std::cerr << "faremeter: no display found. Run with --headless, or try the demo: faremeter --demo\n";
      return fm::kExitNoWindow;
    }
    if (!fm::hasWindowBackend()) {
      std::cerr << "faremeter: this build has no window backend; run with --headless.\n";
      return fm::kExitNoWindow;
    }
  }
  // Comes after the checks above, so a command line refused by them never gets this far, and
  // before the run, which reads the same `options`.
  if (const auto notice = fm::chooseThrowawayStore(options)) std::cerr << *notice << "\n";
  return options.headless ? fm::runHeadless(options) : fm::runWindow(options);
}
