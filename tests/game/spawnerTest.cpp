// The city director: drawing pickups, placing and dressing passengers, the drop point once per
// delivery, the damage bar and the one failure a run can end with.
#include "missions/spawner.h"

#include <gtest/gtest.h>

#include <set>

#include "menus/OverlayNames.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/constants.h"

namespace fm {
namespace {

GameObject* tagged(Engine& e, const char* name, const char* tag, GameObject* parent = nullptr) {
  GameObject* o = e.createObject(name, parent);
  o->setTag(tag);
  return o;
}

// A passenger with the child layout the director relies on: the zone with two markers, a body
// of two parts wearing one material.
Template passenger(const char* name, const char* tag) {
  // The captured name and tag are bare pointers, so the strings must outlive the template; build
  // passes literals. Creation order fixes the indices the tests use: the zone is child 0 and the
  // body child 1 of the root, with the sleeve as child 0 of the body.
  return Template(name, [name, tag](Engine& e) {
    GameObject* root = tagged(e, name, tag);
    GameObject* zone = tagged(e, "zone", "pickup", root);
    e.createObject("offroadmarker", zone);
    e.createObject("citymarker", zone);
    GameObject* body = e.createObject("body", root);
    // Both parts start on the same material, and its name matches none of the "clothes" names, so
    // a part the director failed to dress would show up in a name check.
    const MaterialPtr clothes = makeMaterial({1, 1, 1, 1}, nullptr, "template");
    body->addComponent<MeshRenderer>(nullptr, clothes);
    e.createObject("sleeve", body)->addComponent<MeshRenderer>(nullptr, clothes);
    return root;
  });
}

class spawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    for (auto [resource, tag] : {std::pair{OverlayNames::LoadingResource, OverlayNames::LoadingTag},
                                 std::pair{OverlayNames::LevelFailMenuResource, OverlayNames::FailMenuTag}}) {
      // The lambda runs later, at instantiation, so it holds its own copy of the tag text.
      const std::string t = tag;
      engine.registerResource(resource, Template(t, [t](Engine& e) { return tagged(e, t.c_str(), t.c_str()); }));
    }
    player = tagged(engine, "rickshaw", "Player");
    // The painted body hangs under child(4), so the player needs five children before the next
    // lines run.
    for (int c = 0; c < 5; ++c) engine.createObject("child" + std::to_string(c), player);
    GameObject* body = engine.createObject("body", player->child(4));
    paint = body->addComponent<MeshRenderer>(nullptr, makeMaterial({1, 1, 1, 1}))->material();
    hud = tagged(engine, "HudMenu", "HudMenu");
    tagged(engine, "pickupimage", "pickupimage", hud)->addComponent<Image>();
    bar = tagged(engine, "damagebar", "damagebar", hud)->addComponent<Image>();
    timer = tagged(engine, "TimerText", "timertext", hud)->addComponent<Text>();
  }
  void TearDown() override { constants::resetToProgramStart(); }

  spawner* build(int points) {
    Engine::BuildScope scope(engine);
    spawner* s = engine.createObject("spawner")->addComponent<spawner>();
    for (int n = 0; n < points; ++n) {
      GameObject* p = engine.createObject("pickup" + std::to_string(n));
      // Point n sits at x = 10n. Pickups lie at z = 5 and drops at z = -5 with 5 degrees more yaw,
      // so index 3 gives (30, 0, 5) at 30 degrees and (30, 0, -5) at 35.
      p->transform().setPosition({10.0f * n, 0, 5});
      p->transform().setLocalEulerAngles({0, 10.0f * n, 0});
      s->pickuppoints.push_back(p);
      GameObject* d = engine.createObject("drop" + std::to_string(n));
      d->transform().setPosition({10.0f * n, 0, -5});
      d->transform().setLocalEulerAngles({0, 10.0f * n + 5, 0});
      s->Droppoints.push_back(d);
    }
    for (int m = 0; m < 7; ++m) s->pickupmaterial.push_back(makeMaterial({1, 1, 1, 1}, nullptr, "clothes" + std::to_string(m)));
    s->person1 = passenger("person", "person1");
    s->person2 = passenger("person2", "pickup2");
    s->dropoint = Template("dropoint", [](Engine& e) {
      GameObject* root = tagged(e, "droppoint", "droppoint");
      e.createObject("offroadmarker", root);
      e.createObject("citymarker", root);
      return root;
    });
    // With two textures the last valid index is 1, which is what a larger currentplayer must be
    // brought down to.
    s->Rickshawmaterials = {std::make_shared<Texture>("city0", 1, 1), std::make_shared<Texture>("city1", 1, 1)};
    return s;
  }
  // Runs whole frames of 0.02 s, rounded to the nearest: 0.02 s gives int(1.5) = 1 frame and 115 s
  // gives 5750.
  void seconds(double s) {
    for (int n = static_cast<int>(s * 50 + 0.5); n > 0; --n) engine.runFrame(0.02);
  }
  // Reads the body's own renderer only; the sleeve has to be checked separately.
  static std::string wornBy(GameObject* passenger) {
    return passenger->child(1)->getComponent<MeshRenderer>()->material()->name;
  }

  Engine engine;
  GameObject* player = nullptr;
  GameObject* hud = nullptr;
  MaterialPtr paint;
  Image* bar = nullptr;
  Text* timer = nullptr;
};

TEST_F(spawnerTest, ElevenPointsDrawOnlyTheFirstTenAndOnePointAlwaysDrawsItself) {
  // Each pair is the number of points and the highest index that may be drawn: eleven points stop
  // at 9, a single point gives 0.
  for (auto [points, highest] : {std::pair{11, 9}, std::pair{1, 0}}) {
    spawner* s = build(points);
    engine.runFrame(0.02);
    std::set<int> drawn;
    for (int draw = 0; draw < 400; ++draw) {
      // getpickuppoint leaves this flag false, so it is raised again before each draw. With ten
      // equally likely indices, 400 draws would miss a given one with a chance of 0.9^400, far
      // below one in a billion.
      s->oncepickup = true;
      s->getpickuppoint();
      drawn.insert(s->randpickup);
      EXPECT_FALSE(s->oncepickup);
    }
    EXPECT_EQ(*drawn.begin(), 0) << points << " points";
    EXPECT_EQ(*drawn.rbegin(), highest) << points << " points";
    if (points == 11) {
      EXPECT_EQ(drawn.size(), 10u);
    }
    // The director of this round must be gone before the next build, or two would run in the
    // second round.
    engine.destroy(&s->gameObject());
    seconds(0.02);
  }
}

TEST_F(spawnerTest, CompanionPointPlacesTwoPassengersEachInItsOwnClothes) {
  spawner* s = build(11);
  engine.runFrame(0.02);
  // The director has already had its first frame. Its sequences are stopped and its passengers
  // removed so that the tag lookups below can find only what the direct Startpickup call places.
  s->stopAllSequences();
  for (const char* tag : {"person1", "pickup2"})
    for (GameObject* o : engine.findAllWithTag(tag)) engine.destroy(o);
  engine.runFrame(0.02);
  // Index 3 is a point where a companion waits too, which is why both tags are expected below.
  s->randpickup = 3;
  // Force different draws: the first passenger wears the material drawn before the companion's.
  s->randmaterail = 2;
  s->Startpickup();
  GameObject* first = engine.findWithTag("person1");
  GameObject* second = engine.findWithTag("pickup2");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(wornBy(first), "clothes2");
  EXPECT_EQ(first->child(1)->child(0)->getComponent<MeshRenderer>()->material()->name, "clothes2");
  // The companion's draw is not fixed by the test, so the expected name is built from the index
  // that Startpickup left in the field.
  EXPECT_EQ(wornBy(second), "clothes" + std::to_string(s->randmaterail));
  EXPECT_EQ(second->transform().position() - first->transform().position(), glm::vec3(1, 0, 0));
  // Child 0 of the zone is the offroad marker and child 1 the city marker; in the city only the
  // second may show.
  EXPECT_FALSE(first->child(0)->child(0)->activeSelf());
  EXPECT_TRUE(first->child(0)->child(1)->activeSelf());
  // The text stands one second below the length of the leg: 107 - 1 = 106 s, which is 1 min 46 s.
  EXPECT_EQ(timer->text(), "01:46");  // 107 s on pickup 3
}

TEST_F(spawnerTest, DropointTwiceInOneDeliveryMakesOneDropPointAndOneTimer) {
  spawner* s = build(11);
  engine.runFrame(0.02);
  s->stopAllSequences();
  s->randpickup = 3;
  s->Dropoint();
  // The first call uses up oncedroppoint, so this one must add neither a drop point nor a second
  // countdown.
  s->Dropoint();
  engine.runFrame(0.02);
  EXPECT_EQ(engine.countWithTag("droppoint"), 1u);
  EXPECT_EQ(s->runningSequences(), 1);
  EXPECT_EQ(timer->text(), "01:44");  // 105 s on drop 3
  EXPECT_TRUE(constants::dropinstantiated);
  EXPECT_FALSE(engine.findWithTag("droppoint")->child(0)->activeSelf());
  // Once the fare panel's OK allows it again, the next delivery gets its drop point.
  s->oncedroppoint = true;
  s->Dropoint();
  // The earlier drop point is still in the scene, so the count grows to two instead of staying at
  // one.
  EXPECT_EQ(engine.countWithTag("droppoint"), 2u);
}

TEST_F(spawnerTest, StartResetsTheRunAndWearsTheVariantsBodyClampedToTheCityList) {
  // Values left over from a previous run. Each differs from what the first frame must leave
  // behind, so the checks cannot pass unless the director really resets them.
  constants::damage = 3;
  constants::targetscompleted = 7;
  constants::splinestop = true;
  constants::currentplayer = 5;  // bought in the other mode
  build(11);
  engine.runFrame(0.02);
  EXPECT_EQ(constants::damage, 10);
  EXPECT_EQ(constants::targetscompleted, 0);
  EXPECT_FALSE(constants::splinestop);
  EXPECT_EQ(paint->mainTexture->name(), "city1");
  EXPECT_EQ(bar->fillAmount(), 1);
}

TEST_F(spawnerTest, EmptyDamageBarFailsOnceAndTheLegTimerDoesNotFailTheRunAgain) {
  spawner* s = build(11);
  engine.runFrame(0.02);
  constants::damage = 5;
  engine.runFrame(0.02);
  // The fill is the damage value over its starting 10, so 5 / 10 gives half a bar.
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
  EXPECT_TRUE(hud->activeSelf());
  // The value jumps from 5 to below zero without ever being exactly 0, so the failure must not
  // depend on equality.
  constants::damage = -1.2f;
  engine.runFrame(0.02);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_EQ(engine.countWithTag("FailMenu"), 1u);
  EXPECT_TRUE(s->runEnded());
  // The leg timer runs out under the fail overlay: no loading overlay, no second fail overlay.
  seconds(115);
  EXPECT_EQ(engine.countWithTag("FailMenu"), 1u);
  EXPECT_EQ(engine.countWithTag("Loading"), 0u);
}

TEST_F(spawnerTest, MissingPointsAndTemplatesAreReportedAndNothingIsPlaced) {
  // Only the point lists are empty here; build still sets the passenger and drop templates.
  build(0);
  engine.runFrame(0.02);
  // A second frame gives a late placement the chance to show before the counts are read.
  engine.runFrame(0.02);
  EXPECT_EQ(engine.countWithTag("person1"), 0u);
  EXPECT_TRUE(engine.log().containsSinceMark("SPAWNER: the city has no pickup points"));
  EXPECT_FALSE(constants::pickinstantiated);
}

}  // namespace
}  // namespace fm
