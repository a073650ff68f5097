/*
 * Turns vehicle numbers into store keys and applies the rules for defaults, ownership, fares and
 * level unlocks, keeping all progress in the store passed in.
 */
#include "state/SettingsKeys.h"

#include <algorithm>
#include <limits>

#include "platform/services/SettingsStore.h"

namespace fm::SettingsKeys {

std::string vehicleKeyPrefix(int mode) {
  return mode == kCityMode ? "unlockplayer" : "unlockplayers";
}

std::string vehicleKey(int mode, int index) {
  return vehicleKeyPrefix(mode) + std::to_string(index);
}

void applyFirstLaunchDefaults(SettingsStore& store) {
  // An unwritten volume also reads 0, so the checked flag is what preserves a silence the player
  // chose.
  if (store.getInt(Musicchecked) == 0 && store.getFloat(Music) == 0.0f) store.setFloat(Music, 1.0f);
  if (store.getInt(Soundchecked) == 0 && store.getFloat(Sound) == 0.0f) store.setFloat(Sound, 1.0f);
  if (store.getInt(allsoundschecked) == 0) {
    if (store.getInt(allsounds) == 0) store.setInt(allsounds, 1);
    // Set even when nothing was defaulted, so a later mute survives the next call.
    store.setInt(allsoundschecked, 1);
  }
}

bool vehicleOwned(const SettingsStore& store, int mode, int index) {
  return store.getInt(vehicleKey(mode, index)) == 1;
}

void ensureFirstVehicleOwned(SettingsStore& store, int mode) {
  if (!vehicleOwned(store, mode, 0)) store.setInt(vehicleKey(mode, 0), 1);
}

int addSaturated(int a, int b) {
  // Widened first, since an int sum would overflow before the clamp.
  long long sum = static_cast<long long>(a) + b;
  sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return static_cast<int>(sum);
}

int payOffroadFare(SettingsStore& store, int level) {
  const bool companionLevel = level == 1 || level == 3 || level == 5 || level == 7;
  store.setInt(reward, addSaturated(store.getInt(reward), companionLevel ? 20 : 10));
  // Reads the bonus just raised: from 0, level 1 pays 220, then level 2 pays 230.
  const int paid = addSaturated(store.getInt(reward), 200);
  store.setInt(score, addSaturated(store.getInt(score), paid));
  return paid;
}

void unlockAfterClearing(SettingsStore& store, int level) {
  // One step at most: at 0, clearing level 3 gives 1.
  if (store.getInt(unlocklevels) < level) store.setInt(unlocklevels, store.getInt(unlocklevels) + 1);
}

}  // namespace fm::SettingsKeys
