// The city's layout is fair: whichever pickup is drawn next, a driver who knows the streets reaches
// it from any drop point within its time limit, and each drop from its own pickup within the drop
// time, at the rickshaw's average speed through the streets, stopping for corners and parking.
#include "content/city/CityLayout.h"

#include <gtest/gtest.h>

#include "content/city/CityRoutes.h"
#include "state/constants.h"

namespace fm {
namespace {

using namespace CityLayout;

// What the autopilot averages over twenty deliveries, traffic included, between corners (m/s),
// and what each corner, turning round and parking cost on top (s).
constexpr float kStreetSpeed = 7.5f;
constexpr float kPerTurn = 3;
constexpr float kParking = 5;
// Leave a player a quarter of each limit to spare.
constexpr float kMargin = 0.25f;

float legSeconds(const KerbStop& from, const glm::vec2& to) {
  const glm::vec2 start = parkingSpot(from);
  const std::vector<glm::vec2> way = CityRoutes::route(start, from.heading, to);
  return CityRoutes::length(start, way) / kStreetSpeed + kPerTurn * CityRoutes::turns(start, from.heading, way) +
         kParking;
}

TEST(CityLayoutTest, EveryPickupIsReachableFromEveryDropAndEachDropFromItsPickup) {
  float worstShare = 0;
  for (std::size_t to = 0; to < 10; ++to) {
    const float limit = constants::pickuptime[to];
    for (std::size_t from = 0; from < kDeliveries.size(); ++from) {
      const float t = legSeconds(kDeliveries[from].drop, waitingSpot(kDeliveries[to].pickup));
      EXPECT_LT(t, limit * (1 - kMargin)) << "pickup " << to << " from drop " << from;
      worstShare = std::max(worstShare, t / limit);
    }
    const float drop = legSeconds(kDeliveries[to].pickup, parkingSpot(kDeliveries[to].drop));
    EXPECT_LT(drop, constants::droptime[to] * (1 - kMargin)) << "drop " << to;
  }
  const float first = legSeconds(kSpawn, waitingSpot(kDeliveries[0].pickup));
  EXPECT_LT(first, constants::pickuptime[0] * (1 - kMargin));
  RecordProperty("worst_share_of_limit", std::to_string(worstShare));
}

TEST(CityLayoutTest, RoutesEndBesideTheKerbWithTheKerbOnTheLeft) {
  for (const Delivery& d : kDeliveries) {
    const std::vector<glm::vec2> way = CityRoutes::route(laneSpot(kSpawn), kSpawn.heading, waitingSpot(d.pickup));
    ASSERT_FALSE(way.empty());
    EXPECT_LT(glm::length(way.back() - parkingSpot(d.pickup)), 0.01f);
    const glm::vec2 last = way.back() - way[way.size() - 2];
    const glm::vec2 left(-last.y, last.x);
    EXPECT_GT(glm::dot(left, waitingSpot(d.pickup) - way.back()), 0);
  }
}

}  // namespace
}  // namespace fm
