/*
 * Holds the starting time tables and gives named access to the shared game state. One table of
 * names and pointers serves both describe, which lists the live values, and set, which checks a
 * JSON value against the field's C++ type before storing it. resetToProgramStart does not use that
 * table but assigns the fields itself, so a new field has to be added in both places.
 */
#include "state/constants.h"

#include <functional>
#include <variant>
#include <vector>

#include "platform/core/FieldList.h"

namespace fm {

namespace {

constexpr std::array<float, 10> kPickuptime{90, 100, 105, 107, 102, 113, 110, 100, 107, 102};
constexpr std::array<float, 10> kDroptime{105, 109, 110, 105, 107, 103, 109, 100, 105, 106};
constexpr std::array<float, 10> kLeveltimer{75, 160, 190, 155, 150, 160, 160, 155, 150, 260};

using FieldRef = std::variant<bool*, int*, float*, std::array<float, 10>*>;

// The pointer leads to the static member itself, so reads and writes through it act on live state.
// Its variant type also decides which JSON values set accepts.
struct Field {
  const char* name;
  FieldRef ref;
};

const std::vector<Field>& fields() {
  // Built on the first call and reused after that. A field left out of this list is invisible to
  // describe and unknown to set.
  static const std::vector<Field> table = {
      {"ispicked", &constants::ispicked},
      {"getlocations", &constants::getlocations},
      {"pickupreached", &constants::pickupreached},
      {"droppoint", &constants::droppoint},
      {"damage", &constants::damage},
      {"reverse", &constants::reverse},
      {"pickinstantiated", &constants::pickinstantiated},
      {"dropinstantiated", &constants::dropinstantiated},
      {"splinestop", &constants::splinestop},
      {"currentplayer", &constants::currentplayer},
      {"scenetoload", &constants::scenetoload},
      {"currentlevel", &constants::currentlevel},
      {"triggerenter", &constants::triggerenter},
      {"targetscompleted", &constants::targetscompleted},
      {"pickuptime", &constants::pickuptime},
      {"droptime", &constants::droptime},
      {"leveltimer", &constants::leveltimer},
  };
  return table;
}

// A value written as 3.0 is floating point to the JSON library, so it does not count as an
// integer.
bool isInteger(const nlohmann::json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

}  // namespace

// Working copies: set may overwrite these while the constants above keep the starting values for
// the reset.
std::array<float, 10> constants::pickuptime = kPickuptime;
std::array<float, 10> constants::droptime = kDroptime;
std::array<float, 10> constants::leveltimer = kLeveltimer;

glm::vec3 constants::GetValue(Directions options) {
  switch (options) {
    case Directions::up: return {0, 1, 0};
    case Directions::down: return {0, -1, 0};
    case Directions::left: return {-1, 0, 0};
    case Directions::right: return {1, 0, 0};
    case Directions::forward: return {0, 0, 1};
    case Directions::back: return {0, 0, -1};
  }
  // Reached when an integer outside the enumerators was cast to Directions.
  return {0, 0, 0};
}

void constants::describe(FieldList& out) {
  for (const Field& f : fields()) std::visit([&](auto* p) { out.add(f.name, *p); }, f.ref);
}

bool constants::set(std::string_view name, const nlohmann::json& value, std::string& error) {
  for (const Field& f : fields()) {
    if (name != f.name) continue;
    return std::visit(
        [&](auto* p) {
          using T = std::remove_pointer_t<decltype(p)>;
          if constexpr (std::is_same_v<T, bool>) {
            // The comma expression stores the message first and then yields false as the return
            // value.
            if (!value.is_boolean()) return error = std::string(name) + " takes true or false", false;
            *p = value.get<bool>();
          } else if constexpr (std::is_same_v<T, int>) {
            if (!isInteger(value)) return error = std::string(name) + " takes an integer", false;
            *p = value.get<int>();
          } else if constexpr (std::is_same_v<T, float>) {
            // Whole numbers pass as well, so 5 is stored as 5.0.
            if (!value.is_number()) return error = std::string(name) + " takes a number", false;
            *p = value.get<float>();
          } else {
            // Exactly ten elements are required. The length is checked before the loop, so a list
            // of nine is refused with nothing written and the indexing below stays in range.
            if (!value.is_array() || value.size() != p->size())
              return error = std::string(name) + " takes an array of " + std::to_string(p->size()) + " numbers", false;
            for (std::size_t i = 0; i < p->size(); ++i) {
              if (!value[i].is_number()) return error = std::string(name) + " takes numbers only", false;
              (*p)[i] = value[i].get<float>();
            }
          }
          return true;
        },
        f.ref);
  }
  error = "constants has no field '" + std::string(name) + "'";
  return false;
}

void constants::resetToProgramStart() {
  ispicked = getlocations = pickupreached = droppoint = false;
  damage = 0;
  reverse = pickinstantiated = dropinstantiated = splinestop = triggerenter = false;
  currentplayer = scenetoload = currentlevel = targetscompleted = 0;
  pickuptime = kPickuptime;
  droptime = kDroptime;
  leveltimer = kLeveltimer;
}

}  // namespace fm
