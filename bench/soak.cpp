// The long soak: in one process, the city autopilot makes DELIVERIES deliveries in a row and the
// offroad autopilot then clears levels 1 to 10 ROUNDS times, on a real store in a fresh data
// directory, while a sampler reads the resident memory every 200 ms. Prints the start, the level
// after each warm-up (the first tenth of the city run, the first round of levels), the peak and
// the end, and exits 1 unless every delivery was made, every level cleared, and the memory stayed
// flat: the end of each part no more than 16 MiB or 10 % above its warmed-up level.
//
//   soak [DELIVERIES [ROUNDS [SEED]]]      (default 1000 deliveries, 10 rounds, seed 1)
//
// Progress lines go to soak.log in the data directory; the summary to standard output.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "app/AppOptions.h"
#include "app/AutopilotRun.h"
#include "app/GameSetup.h"
#include "platform/core/Engine.h"

namespace {

// Resident set size in KiB, from /proc/self/status.
long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

double mib(long kib) {
  return static_cast<double>(kib) / 1024.0;
}

// Passes the progress lines on to the log file, counting the drops, and notes the resident memory
// when the warm-up's last drop is made.
class CountingLog : public std::streambuf {
 public:
  CountingLog(std::ofstream& file, int warmUp) : file_(file), warmUp_(warmUp) {}
  int drops = 0;
  long warm = 0;

 protected:
  int overflow(int c) override {
    if (c == EOF) return 0;
    file_.put(static_cast<char>(c));
    if (c != '\n') {
      line_ += static_cast<char>(c);
      return c;
    }
    if (line_.find("dropped") != std::string::npos && ++drops == warmUp_) warm = residentKiB();
    line_.clear();
    return c;
  }

 private:
  std::ofstream& file_;
  int warmUp_;
  std::string line_;
};

}  // namespace

int main(int argc, char** argv) {
  const int deliveries = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
  const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fm-soak-" + std::to_string(getpid()));
  setenv("ALSOFT_DRIVERS", "null", 0);

  fm::AppOptions options;
  options.headless = true;
  options.dataDir = dir;
  options.seed = seed;
  const long start = residentKiB();
  auto engine = fm::createGameEngine(options);
  std::ofstream logFile(dir / "soak.log");

  std::atomic<long> peak{residentKiB()};
  std::atomic<bool> running{true};
  std::thread sampler([&] {
    while (running) {
      const long now = residentKiB();
      long seen = peak.load();
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });

  const auto began = std::chrono::steady_clock::now();
  // The warm-up: the first tenth of the deliveries, after which every model, sound and texture
  // the city uses has been made once.
  const int warmUp = std::max(1, deliveries / 10);
  CountingLog counting(logFile, warmUp);
  std::ostream progress(&counting);
  fm::AutopilotPlan city;
  city.cityDeliveries = deliveries;
  fm::runAutopilot(*engine, city, options.frameDt, progress);
  const int delivered = counting.drops;
  const long warm = counting.warm ? counting.warm : residentKiB();
  const long afterCity = residentKiB();

  int cleared = 0;
  long offroadWarm = 0;  // after the first round: the offroad scene's models made once
  for (int round = 0; round < rounds; ++round) {
    fm::AutopilotPlan offroad;
    offroad.firstLevel = 1;
    offroad.lastLevel = 10;
    std::ostringstream out;
    fm::runAutopilot(*engine, offroad, options.frameDt, out);
    logFile << out.str();
    const std::string text = out.str();
    for (std::size_t at = text.find(": cleared,"); at != std::string::npos;
         at = text.find(": cleared,", at + 1))
      ++cleared;
    if (round == 0) offroadWarm = residentKiB();
  }
  const long end = residentKiB();
  running = false;
  sampler.join();
  engine->shutdown();
  const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 60;

  auto flatSince = [](long from, long to) { return to <= from + std::max(16L * 1024, from / 10); };
  const bool flat = flatSince(warm, afterCity) && (rounds == 0 || flatSince(offroadWarm, end));
  const bool allMade = delivered == deliveries && cleared == rounds * 10;
  std::printf("soak: %d of %d city deliveries made, %d of %d offroad levels cleared, in %.1f minutes\n",
              delivered, deliveries, cleared, rounds * 10, minutes);
  std::printf(
      "soak: resident memory %.1f MiB at start, %.1f after %d deliveries, %.1f after the city, "
      "%.1f after the first ten levels, peak %.1f, end %.1f: %s\n",
      mib(start), mib(warm), warmUp, mib(afterCity), mib(offroadWarm), mib(peak), mib(end),
      flat ? "flat" : "GROWING");
  if (allMade && flat)
    std::filesystem::remove_all(dir);
  else
    std::printf("soak: progress lines kept in %s\n", (dir / "soak.log").c_str());
  return allMade && flat ? 0 : 1;
}
