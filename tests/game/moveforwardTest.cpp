// The self-running street: the walk of what moves, the leap-frogging road and the 50 cycles.
#include "passengers/moveforward.h"

#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

// The renderer sits on a child, not on the root. The builder captures name as a pointer and runs
// later, so the text must outlive the template; the callers pass string literals.
Template plainTemplate(const char* name) {
  return Template(name, [name](Engine& e) {
    GameObject* root = e.createObject(name);
    e.createObject("body", root)->addComponent<MeshRenderer>(nullptr, makeMaterial({1, 1, 1, 1}));
    return root;
  });
}

struct StreetWorld {
  static constexpr double kFrame = 0.1;

  // Without templates, cars stays empty and pedestrian unset, which keeps spawned traffic out of
  // the tests about the vehicle and the segments.
  explicit StreetWorld(bool withTemplates = true) {
    vehicle = engine.createObject("mainmenurickshaw");
    vehicle->setTag("Player");
    vehicle->addComponent<MeshRenderer>(nullptr, makeMaterial({1, 1, 1, 1}));
    street = vehicle->addComponent<moveforward>();
    for (int k = 0; k < 4; ++k) street->rickshawtexture.push_back(std::make_shared<Texture>("paint", 1, 1));
    if (withTemplates) {
      for (int k = 0; k < 4; ++k) street->cars.push_back(plainTemplate("car"));
      street->pedestrian = plainTemplate("walker");
    }
    GameObject* pos = engine.createObject("pos");
    pos->transform().setPosition({-1, 0, -8});
    street->pos = pos;
    for (float x : {-2.0f, 2.0f}) {
      GameObject* spot = engine.createObject("personpos");
      spot->transform().setPosition({x, 0, -5});
      street->personpos.push_back(spot);
    }
  }
  void seconds(double s) {
    // The small margin absorbs the rounding of repeated addition. Ten steps of 0.1 sum to slightly
    // less than 1, and without the margin one second would run eleven frames.
    for (double t = 0; t < s - 1e-9; t += kFrame) engine.runFrame(kFrame);
  }
  std::size_t tagged(const char* tag) const { return engine.countWithTag(tag); }

  Engine engine;
  GameObject* vehicle;
  moveforward* street;
};

// Each cycle lasts 8 s, and the fiftieth clearing builds nothing new. The clock stands at 0.1 s
// after the first frame, then at 2.1, 8.6, 392.6 and 400.6 s, so the later checks fall just after
// the clearings at 8, 392 and 400 s.
TEST(MoveforwardTest, FiftyCyclesOfEightSecondsThenAnEmptyStreet) {
  StreetWorld w;
  w.engine.runFrame(StreetWorld::kFrame);
  EXPECT_EQ(w.tagged("Grass"), 1u);
  EXPECT_EQ(w.tagged("Street"), 2u);
  // A car moves at 1 unit/s along its forward axis, a pedestrian at 0.3, each at a tenth of its size.
  GameObject* car = w.street->car.get();
  GameObject* person = w.street->person.get();
  ASSERT_TRUE(car && person);
  EXPECT_EQ(car->getComponent<moveforward>()->speed, 1);
  EXPECT_FLOAT_EQ(person->getComponent<moveforward>()->speed, 0.3f);
  EXPECT_EQ(car->transform().localScale(), glm::vec3(0.1f));
  const glm::vec3 carStart = car->transform().position();
  const glm::vec3 personStart = person->transform().position();
  w.seconds(2);
  EXPECT_NEAR(car->transform().position().z - carStart.z, 2, 0.11);
  EXPECT_NEAR(person->transform().position().z - personStart.z, 0.6, 0.04);

  // A stray object with a street tag goes with the next clearing too.
  w.engine.createObject("stray")->setTag("Street");
  w.seconds(6.5);  // past the first 8 s
  // The old pointer serves only as an address to compare, since its object belongs to the finished
  // cycle and must not be used any more.
  EXPECT_FALSE(w.street->car.get() == car);
  EXPECT_EQ(w.tagged("Grass"), 1u);
  EXPECT_EQ(w.tagged("Street"), 2u);

  w.seconds(8 * 48.0);  // up to cycle 50, still running
  EXPECT_EQ(w.tagged("Grass"), 1u);
  w.seconds(8);  // the 50th clearing, 400 s after the start
  EXPECT_EQ(w.tagged("Grass"), 0u);
  EXPECT_EQ(w.tagged("Street"), 0u);
  EXPECT_EQ(w.street->runningSequences(), 0);
  w.seconds(20);
  EXPECT_EQ(w.tagged("Grass"), 0u);
}

TEST(MoveforwardTest, TheStreetVehicleDrivesAlongItsUpAxisAndASpeedOfZeroIsOne) {
  StreetWorld w(false);
  // Turning by -90 degrees about x points the up axis along -z, so driving along the world's y
  // axis would fail the check.
  w.vehicle->transform().setEulerAngles({-90, 0, 0});
  const glm::vec3 up = w.vehicle->transform().up();
  w.engine.runFrame(StreetWorld::kFrame);
  w.seconds(1);
  EXPECT_EQ(w.street->speed, 1);
  EXPECT_NEAR(glm::distance(w.vehicle->transform().position(), up * 1.0f), 0, 0.11);
  // Missing templates are reported, not a crash.
  EXPECT_NE(std::find_if(w.engine.log().lines().begin(), w.engine.log().lines().end(),
                         [](const std::string& l) { return l.find("cannot create car") != std::string::npos; }),
            w.engine.log().lines().end());
}

// Each leap moves a segment by distance, 24, which is twice the spacing of 12: part1 goes from 0
// to -24 and part2 from -12 to -36, each landing one spacing beyond the segment just entered.
TEST(MoveforwardTest, EnteringOneSegmentMovesOnlyTheOtherOneAlongMinusZ) {
  StreetWorld w(false);
  w.street->distance = 24;
  w.street->speed = 10;
  w.vehicle->transform().setLocalRotation(glm::rotation(glm::vec3(0, 1, 0), glm::vec3(0, 0, -1)));
  // At speed 10 a frame moves the vehicle 1 unit, while its box meets a segment's volume over only
  // 0.4 units in z. Starting at -2 puts it on -12 and -24; from -2.5 no frame would end inside a
  // volume.
  w.vehicle->transform().setPosition({0, 0, -2});
  w.vehicle->addComponent<Rigidbody>()->setKinematic(true);
  auto* box = w.vehicle->addComponent<BoxCollider>();
  box->setTrigger(true);
  box->setSize({0.2f, 0.2f, 0.2f});
  GameObject* part[2];
  for (int k = 0; k < 2; ++k) {
    part[k] = w.engine.createObject(k == 0 ? "part1" : "part2");
    part[k]->setTag(k == 0 ? "part1" : "part2");
    part[k]->transform().setPosition({0, 0, -12.0f * k});
    auto* volume = part[k]->addComponent<BoxCollider>();
    volume->setTrigger(true);
    volume->setSize({3, 1, 0.2f});
  }
  w.street->part1 = part[0];
  w.street->part2 = part[1];
  auto z = [&](int k) { return part[k]->transform().position().z; };

  w.seconds(0.5);  // at z = -7: on part1, no volume entered yet
  EXPECT_FLOAT_EQ(z(0), 0);
  EXPECT_FLOAT_EQ(z(1), -12);
  w.seconds(0.6);  // past -12: part2 entered, part1 leaps ahead
  EXPECT_FLOAT_EQ(z(0), -24);
  EXPECT_FLOAT_EQ(z(1), -12);
  w.seconds(1.2);  // past -24: part1 entered, part2 leaps ahead
  EXPECT_FLOAT_EQ(z(0), -24);
  EXPECT_FLOAT_EQ(z(1), -36);
}

}  // namespace
}  // namespace fm
