/*
 * Creates the passengers' places under a vehicle in a fixed order, since the creation order gives
 * each one its child index.
 */
#include "content/vehicles/VehicleLayout.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm::VehicleLayout {

Places build(Engine& e, GameObject& vehicle, const Measures& measures) {
  // Only warns and carries on: with one child already there, "boarding" would land at index 1 and
  // the rest shift too.
  if (vehicle.childCount() != 0)
    e.log().warning("VEHICLE: '" + vehicle.name() +
                    "' already has children; the passengers will not find their places");
  Places places;
  places.boarding = e.createObject("boarding", &vehicle);
  GameObject* path = e.createObject("boardingpath", places.boarding);
  int n = 0;
  for (const glm::vec3& p : measures.boardingPath)
    e.createObject("waypoint" + std::to_string(n++), path)->transform().setLocalPosition(p);
  // The calls below must keep their order; inserting one between them would renumber those after
  // it.
  auto place = [&](const char* name, const glm::vec3& at) {
    GameObject* o = e.createObject(name, &vehicle);
    o->transform().setLocalPosition(at);
    return o;
  };
  places.seat1 = place("seat1", measures.seat1);
  places.seat2 = place("seat2", measures.seat2);
  places.alight = place("alight", measures.alight);
  places.cityAlight = place("cityalight", measures.alight);
  return places;
}

}  // namespace fm::VehicleLayout
