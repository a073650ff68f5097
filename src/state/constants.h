// The in-memory state shared by the components of all three scenes during one run.
//
// Components read and write the fields directly: no accessors, no notifications; a change is seen
// by whoever reads next. Nothing here is saved (what lasts between launches is in the settings
// store, see SettingsKeys.h). The values below are those at program start; they survive scene loads.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fm {

class FieldList;

// Direction names of the tyre spinner (carstyrerotation::Directions).
enum class Directions : int { up = 0, down = 1, left = 2, right = 3, forward = 4, back = 5 };

class constants {
 public:
  // Mission flags that hand a delivery from one component to the next.
  static inline bool ispicked = false;          // city: pickup parked, director still to place the drop
  static inline bool getlocations = false;      // city: the current pickup has been placed
  static inline bool pickupreached = false;     // pickup parked, passengers boarding; cleared at drop creation
  static inline bool droppoint = false;         // vehicle released: kept non-kinematic every frame
  static inline float damage = 0;               // city: remaining health, 10 at city start
  static inline bool reverse = false;           // the reverse (brake) button is held
  static inline bool pickinstantiated = false;  // objective is the waiting passenger ("person1")
  static inline bool dropinstantiated = false;  // objective is the drop point ("droppoint")
  static inline bool splinestop = false;        // a traffic car is held because the player is in its volume
  static inline int currentplayer = 0;          // selected vehicle variant
  static inline int scenetoload = 0;            // scene the next loading sequence loads (0, 1, 2)
  static inline int currentlevel = 0;           // offroad level, 1..10
  static inline bool triggerenter = false;      // parked for boarding or alighting: fixed camera view
  static inline int targetscompleted = 0;       // city: deliveries paid since the city scene started

  // Seconds allowed. pickuptime/droptime by city pickup index 0..9, leveltimer by level - 1.
  static std::array<float, 10> pickuptime;
  static std::array<float, 10> droptime;
  static std::array<float, 10> leveltimer;

  // Unit vector of a direction; (0, 0, 0) for a value outside 0..5.
  static glm::vec3 GetValue(Directions options);

  // --- for the engine's tools (play scripts, inspector, tests); the game never calls these ---
  static void describe(FieldList& fields);
  // Writes a field by name from a JSON value of the field's type. False with `error` set when the
  // field does not exist or the value does not fit it.
  static bool set(std::string_view field, const nlohmann::json& value, std::string& error);
  // Back to the program-start values (tests run many "programs" in one process).
  static void resetToProgramStart();
};

}  // namespace fm
