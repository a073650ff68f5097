// Every key the game keeps in the settings store, in one place. The names, their types and their
// never-written values are a stored format: spelled exactly so, capitals and missing separators
// included. Values never written read 0 / 0.0.
//
//   key                 type   meaning
//   "Mode"              int    last mode chosen: 1 city, 2 offroad
//   "score"             int    the player's money
//   "reward"            int    offroad fare bonus; +20 on levels 1, 3, 5, 7, else +10, per drop
//   "unlocklevels"      int    offroad levels unlocked beyond the first, 0..10
//   "unlockplayer"+n    int    1 when city vehicle variant n is owned
//   "unlockplayers"+n   int    1 when offroad vehicle variant n is owned
//   "currentplayer"     int    selected vehicle variant (both modes)
//   "Music", "Sound"    float  music / effects volume 0..1
//   "Musicchecked", "Soundchecked"  int  1 once the slider's handler has run
//   "allsounds"         int    1 sound on, 0 all sound off
//   "allsoundschecked"  int    1 once the first-launch default of "allsounds" was applied
//   "privacy"           int    1 once the privacy notice was accepted
//   "rateuslink"        string the game's store page; empty for the built-in address
//   "moregameslink"     string the maker's store listing; empty for the built-in address
#pragma once

#include <string>

namespace fm {

class SettingsStore;

namespace SettingsKeys {

inline constexpr const char* Mode = "Mode";
inline constexpr const char* score = "score";
inline constexpr const char* reward = "reward";
inline constexpr const char* unlocklevels = "unlocklevels";
inline constexpr const char* currentplayer = "currentplayer";
inline constexpr const char* Music = "Music";
inline constexpr const char* Musicchecked = "Musicchecked";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Soundchecked = "Soundchecked";
inline constexpr const char* allsounds = "allsounds";
inline constexpr const char* allsoundschecked = "allsoundschecked";
inline constexpr const char* privacy = "privacy";
inline constexpr const char* rateuslink = "rateuslink";
inline constexpr const char* moregameslink = "moregameslink";

inline constexpr int kCityMode = 1;
inline constexpr int kOffroadMode = 2;

// "unlockplayer" when `mode` is 1 (city), "unlockplayers" for any other mode.
std::string vehicleKeyPrefix(int mode);
// The owned-flag key of vehicle variant `index` ("unlockplayer0", "unlockplayers12").
std::string vehicleKey(int mode, int index);

// The first-launch defaults the main menu applies each time it starts, before it shows a value:
// full music and sound unless the player has moved the sliders, and sound on unless muted once.
void applyFirstLaunchDefaults(SettingsStore& store);

// Whether vehicle variant `index` is owned: its key reads 1. Any other value (a store edited by
// hand: 2, -1) is not owned, in the garage's look as for Next, so Buy puts it right.
bool vehicleOwned(const SettingsStore& store, int mode, int index);
// The first variant of the mode is always owned: writes its key to 1 when it reads anything else.
void ensureFirstVehicleOwned(SettingsStore& store, int mode);

// Offroad fare: "reward" rises by 20 on levels 1, 3, 5 and 7 and by 10 on others, then "score"
// gains "reward" + 200. Returns the amount paid.
int payOffroadFare(SettingsStore& store, int level);
// a + b, held at the limits of int instead of overflowing (a store edited by hand may hold a huge
// "score" or "reward").
int addSaturated(int a, int b);

// After clearing `level`: "unlocklevels" rises by one when it is below the level number.
void unlockAfterClearing(SettingsStore& store, int level);

}  // namespace SettingsKeys
}  // namespace fm
