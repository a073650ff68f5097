// The passenger templates: the layout the director and the mission controller rely on, their size
// in the world, the walk to the seat in time, and the poses the animator parameters show.
#include "content/passengers/PassengerTemplates.h"

#include <algorithm>

#include "PassengerScene.h"
#include "content/passengers/PassengerPose.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Backend.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace fm {
namespace passengertest {
namespace {

// The highest point of any renderer's unit shape under `o`, in world metres (unit shapes span
// -0.5..0.5, the capsule -1..1 along y).
float topOf(GameObject& o) {
  float top = -1e9f;
  for (MeshRenderer* r : o.getComponentsInChildren<MeshRenderer>(true)) {
    const Mesh& mesh = *r->mesh();
    top = std::max(top, r->transform().transformPoint({0, mesh.boundsMax().y, 0}).y);
  }
  return top;
}

TEST(PassengerTemplates, FirstPassengerHasThePickupZoneAndBodyTheDirectorExpects) {
  Engine engine;
  SmooothFollow* camera = engine.createObject("camera")->addComponent<SmooothFollow>();
  GameObject* p = engine.instantiate(firstPassengerTemplate(camera));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tag(), "person1");
  GameObject* zone = p->child(0);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->tag(), "pickup");
  auto* box = zone->getComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger());
  ASSERT_EQ(zone->childCount(), 2);
  EXPECT_EQ(zone->child(0)->name(), "offroadmarker");
  EXPECT_EQ(zone->child(1)->name(), "citymarker");
  GameObject* body = p->child(1);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->getComponentInChildren<MeshRenderer>(true), nullptr);
  EXPECT_NE(body->getComponentInChildren<MeshRenderer>(true)->material()->mainTexture, nullptr);

  auto* passenger = p->getComponent<changeanimations>();
  ASSERT_NE(passenger, nullptr);
  EXPECT_EQ(changeanimations::instance.get(), passenger);
  EXPECT_EQ(passenger->spline1.get(), p->getComponent<PathMover>());
  EXPECT_EQ(passenger->spline2, nullptr);
  EXPECT_EQ(passenger->smooth.get(), camera);
  EXPECT_EQ(p->getComponent<Animator>()->runtimeAnimatorController(), passengerAnimatorController());
}

TEST(PassengerTemplates, CompanionHasItsTagBodyAndOwnMoverAndFindsTheSceneCamera) {
  Engine engine;
  SmooothFollow* camera = engine.createObject("camera")->addComponent<SmooothFollow>();
  GameObject* p = engine.instantiate(companionPassengerTemplate());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tag(), "pickup2");
  ASSERT_NE(p->child(1), nullptr);
  EXPECT_NE(p->child(1)->getComponentInChildren<MeshRenderer>(true), nullptr);
  auto* passenger = p->getComponent<changeanimationsother>();
  ASSERT_NE(passenger, nullptr);
  EXPECT_EQ(changeanimationsother::instance.get(), passenger);
  EXPECT_EQ(passenger->spline2.get(), p->getComponent<PathMover>());
  EXPECT_EQ(passenger->smooth.get(), camera);
  EXPECT_EQ(engine.countWithTag("pickup"), 0u);
}

TEST(PassengerTemplates, DirectorPlacesBothDressedFromTheFourTexturesWithTheCompanionController) {
  const std::vector<TexturePtr> textures = passengerTextures();
  ASSERT_GE(textures.size(), 4u);
  for (std::size_t i = 0; i < textures.size(); ++i)
    for (std::size_t j = i + 1; j < textures.size(); ++j)
      EXPECT_NE(textures[i]->pixels(), textures[j]->pixels());

  PassengerScene s;
  s.configureDirector = [](GameManager& gm) {
    gm.person = firstPassengerTemplate();
    gm.person2 = companionPassengerTemplate();
    gm.personmaterial = passengerTextures();
    gm.person2anim = companionAnimatorController();
  };
  s.build(1, SettingsKeys::kOffroadMode, Director::Offroad);
  GameObject* first = s.engine.findWithTag("person1");
  GameObject* second = s.engine.findWithTag("pickup2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(s.linesContaining("GAMEMANAGER"), 0u);
  EXPECT_EQ(second->getComponent<Animator>()->runtimeAnimatorController(), companionAnimatorController());
  EXPECT_EQ(first->getComponent<Animator>()->runtimeAnimatorController(), passengerAnimatorController());
  // Each wears its own copy of the clothes, on the one skinned part that is its shirt and sleeves.
  for (GameObject* p : {first, second}) {
    MeshRenderer* shirt = p->child(1)->getComponentInChildren<MeshRenderer>(true);
    EXPECT_NE(std::find(textures.begin(), textures.end(), shirt->material()->mainTexture), textures.end());
    int sharing = 0;
    for (MeshRenderer* r : p->getComponentsInChildren<MeshRenderer>(true))
      sharing += r->material() == shirt->material();
    EXPECT_EQ(sharing, 1);
    EXPECT_EQ(shirt->material()->name, "clothes");
    EXPECT_TRUE(shirt->skinned());
  }
  EXPECT_NE(first->child(1)->getComponentInChildren<MeshRenderer>(true)->material(),
            second->child(1)->getComponentInChildren<MeshRenderer>(true)->material());

  // At the 0.7 scale the director gives them: people of 1.7 m and an 8 m wide pickup zone.
  for (GameObject* p : {first, second})
    EXPECT_NEAR(topOf(*p->child(1)) - p->transform().position().y, 1.75f, 0.1f);
  const glm::vec3 zone =
      first->child(0)->getComponent<BoxCollider>()->size() * first->child(0)->transform().lossyScale();
  EXPECT_NEAR(zone.x, kPickupZoneWidth, 1e-3f);
  EXPECT_NEAR(zone.y, kPickupZoneHeight, 1e-3f);
  EXPECT_NEAR(zone.z, kPickupZoneWidth, 1e-3f);
}

// Dyed pairs, as the offroad scene places them: whichever patterns the director draws, the two of
// a pair never share a colour, pair after pair; and the pickup zone lies where it is told, clear of
// the spot the passenger waits on, in the passenger's own axes at the placed scale.
TEST(PassengerTemplates, DyedPairsNeverMatchAndTheZoneLiesBesideTheWait) {
  const glm::vec3 zoneFromWait{1.6f, 0, 4.4f};
  for (int run = 0; run < 6; ++run) {
    PassengerScene s;
    s.configureDirector = [&](GameManager& gm) {
      gm.person = firstPassengerTemplate(nullptr, 0.7f, zoneFromWait, true);
      gm.person2 = companionPassengerTemplate(nullptr, 0.7f, true);
      gm.personmaterial = passengerTextures();
      gm.person2anim = companionAnimatorController();
    };
    s.build(1, SettingsKeys::kOffroadMode, Director::Offroad);
    GameObject* first = s.engine.findWithTag("person1");
    GameObject* second = s.engine.findWithTag("pickup2");
    ASSERT_TRUE(first && second);
    const Material& a = *first->child(1)->getComponentInChildren<MeshRenderer>(true)->material();
    const Material& b = *second->child(1)->getComponentInChildren<MeshRenderer>(true)->material();
    EXPECT_NE(a.color, b.color) << "pair " << run;
    for (const Material* m : {&a, &b})
      EXPECT_NE(std::find(passengerTextures().begin(), passengerTextures().end(), m->mainTexture),
                passengerTextures().end());
    const Transform& wait = first->transform();
    const glm::vec3 zone = first->child(0)->transform().position();
    const glm::vec3 expected = wait.position() + wait.rotation() * zoneFromWait;
    EXPECT_NEAR(glm::distance(zone, expected), 0, 1e-3f);
  }
}

// The rickshaw's boarding path: from beside it onto the step by seat 1 (vehicle-local metres).
void rickshawPath(Engine& e, GameObject* path) {
  int n = 0;
  for (glm::vec3 p : {glm::vec3(-2.2f, 0, 0.8f), glm::vec3(-1.4f, 0, -0.1f), glm::vec3(-0.95f, 0.1f, -0.5f),
                      glm::vec3(-0.8f, 0.25f, -0.55f)})
    e.createObject("waypoint" + std::to_string(n++), path)->transform().setLocalPosition(p);
}

TEST(PassengerTemplates, WaitingPassengersReachTheSeatBeforeTheyAreSeated) {
  // The director places the companion 1 m along +X; both wait up to 2 m from the path's start.
  PassengerScene s;
  s.configureDirector = [](GameManager& gm) {
    gm.person = firstPassengerTemplate();
    gm.person2 = companionPassengerTemplate();
  };
  s.build(1, SettingsKeys::kOffroadMode, Director::Offroad);
  GameObject* path = s.engine.createObject("rickshawpath", s.vehicle->child(0));
  rickshawPath(s.engine, path);
  s.path->transform().setSiblingIndex(1);
  ASSERT_EQ(s.vehicle->child(0)->child(0), path);
  s.frame();
  // Where the alignment at pickup turns the rickshaw, so that the distances below hold.
  s.vehicle->transform().setLocalEulerAngles({0, PassengerScene::pickupYaw(1) - 90, 0});
  const glm::vec3 start = path->child(0)->transform().position();
  s.first = changeanimations::instance.get();
  s.companion = changeanimationsother::instance.get();
  ASSERT_TRUE(s.first && s.companion);
  s.first->transform().setPosition(start + glm::vec3(-1.2f, 0, 1.2f));
  s.companion->transform().setPosition(start + glm::vec3(-0.2f, 0, 1.6f));
  s.completePickup();
  ASSERT_GT(s.secondsUntil([&] { return s.first->sit1; }), 0);
  EXPECT_TRUE(s.first->spline1->finished());
  ASSERT_GT(s.secondsUntil([&] { return s.companion->sit1; }), 0);
  EXPECT_TRUE(s.companion->spline2->finished());
}

TEST(PassengerTemplates, PosesFollowTheAnimator) {
  Engine engine;
  GameObject* p = engine.instantiate(firstPassengerTemplate());
  auto* pose = p->getComponent<PassengerPose>();
  ASSERT_NE(pose, nullptr);
  Animator& a = *p->getComponent<Animator>();
  // The skeleton's joints, which the clips turn and the skin follows.
  const std::function<GameObject*(GameObject*, std::string_view)> under = [&](GameObject* o, std::string_view name) {
    if (o->name() == name) return o;
    for (Transform* c : o->transform().children())
      if (GameObject* found = under(&c->gameObject(), name)) return found;
    return static_cast<GameObject*>(nullptr);
  };
  const auto joint = [&](const char* name) {
    GameObject* o = under(p->child(1), name);
    if (!o) ADD_FAILURE() << "no joint " << name;
    return o ? o : p;
  };
  GameObject* foot = joint("foot_l");
  GameObject* hip = joint("thigh_l");
  auto footFromHip = [&] {
    return p->transform().inverseTransformDirection(foot->transform().position() - hip->transform().position());
  };

  engine.runFrame(1.0 / 60);
  EXPECT_NEAR(footFromHip().z, 0, 0.1f);  // standing: straight below the hip
  EXPECT_LT(footFromHip().y, -1.0f);

  a.setBool("sit", true);
  for (int i = 0; i < 20; ++i) engine.runFrame(1.0 / 60);  // the clip blends in
  EXPECT_GT(footFromHip().z, 0.5f);  // sitting: knee out in front, shin down
  EXPECT_LT(footFromHip().y, -0.4f);
  // ... and lowered, so that the feet rest on the floor at the passenger's origin (the seat).
  EXPECT_NEAR(p->transform().inverseTransformPoint(foot->transform().position()).y, 0.07f / 0.7f, 0.03f);

  a.setBool("sit", false);
  a.setBool("walk", true);
  float front = 0, back = 0;
  const glm::vec3 standing = p->transform().position();
  for (int i = 0; i < 60; ++i) {
    engine.runFrame(1.0 / 60);
    front = std::max(front, footFromHip().z);
    back = std::min(back, footFromHip().z);
  }
  EXPECT_GT(front, 0.2f);  // striding both ways within a second
  EXPECT_LT(back, -0.2f);

  // Walking in place unless a path or a vehicle carries it; walking off straight ahead once
  // stepped off the vehicle.
  const glm::vec3 before = p->transform().position();
  EXPECT_EQ(before, standing);
  GameObject* vehicle = engine.createObject("vehicle");
  p->transform().setParent(&vehicle->transform());
  p->transform().setLocalEulerAngles({0, -90, 0});
  for (int i = 0; i < 60; ++i) engine.runFrame(1.0 / 60);
  EXPECT_NEAR(glm::length(p->transform().position() - before), 1.3f, 0.05f);
  EXPECT_LT(p->transform().position().x, before.x - 1.2f);

  // The companion's controller waves while waiting: the right hand above the head.
  a.setBool("walk", false);
  a.setRuntimeAnimatorController(companionAnimatorController());
  engine.runFrame(1.0 / 60);
  for (int i = 0; i < 20; ++i) engine.runFrame(1.0 / 60);
  EXPECT_GT(joint("hand_r")->transform().position().y, joint("head")->transform().position().y);
}

TEST(PassengerTemplates, PedestriansPoseTheirLimbsOnlyWhenFramesAreDrawn) {
  struct DrawsNothing : Backend {
    void present(Engine&) override {}
  } backend;
  Engine engine;
  GameObject* p = engine.instantiate(pedestrianTemplate(0));
  auto* clips = p->getComponent<ClipPlayer>();
  ASSERT_NE(clips, nullptr);
  EXPECT_TRUE(clips->poseOnlyWhenDrawn);
  // Every joint of the figure, whose turns a walk changes.
  std::vector<Transform*> joints;
  const std::function<void(Transform&)> collect = [&](Transform& t) {
    joints.push_back(&t);
    for (Transform* c : t.children()) collect(*c);
  };
  collect(p->child(0)->transform());
  const auto limbs = [&] {
    std::vector<glm::quat> turns;
    for (Transform* j : joints) turns.push_back(j->localRotation());
    return turns;
  };

  const std::vector<glm::quat> built = limbs();
  for (int i = 0; i < 30; ++i) engine.runFrame(1.0 / 60);
  EXPECT_EQ(clips->currentClip(), "walk");  // headless: the clip plays on ...
  EXPECT_GT(clips->clipTime(), 0.4f);
  EXPECT_EQ(limbs(), built);  // ... and no limb is written

  engine.setBackend(&backend);
  for (int i = 0; i < 30; ++i) engine.runFrame(1.0 / 60);
  EXPECT_NE(limbs(), built);  // drawn: the walk shows
  engine.setBackend(nullptr);
}

}  // namespace
}  // namespace passengertest
}  // namespace fm
