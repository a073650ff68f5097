// The offroad level director: level tables, placement, the level timer and its fail sequence.
#include "missions/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "menus/OverlayNames.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AdService.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/constants.h"

namespace fm {
namespace {

// Exercises the offroad director in a small scene built by hand, stepping the engine in frames of
// 0.02 s. SetUp makes what outlasts a level (vehicle, HUD, music, overlay templates), build adds a
// director with its points and slots, and clearLevel removes them so that one test can play
// several levels. Placement can be read as soon as build returns, while the timer text needs a
// first frame. Results are read back through tags, the shared constants and the engine's services.
TEST(GameManagerTimerText, CountsDownWholeSecondsAsMinutesAndSeconds) {
  struct Case {
    float delay;
    int elapsed;
    const char* text;
  };
  // The text runs one second ahead: 75 s with 15 elapsed shows 75 - 15 - 1 = 59. The limit of
  // 2147483648 is one more than a 32-bit int holds, so the minutes must be capped without
  // overflowing on the way.
  for (const Case& c : {Case{75, 0, "01:14"}, Case{75, 14, "01:00"}, Case{75, 15, "00:59"},
                        Case{75, 74, "00:00"}, Case{260, 0, "04:19"}, Case{155, 0, "02:34"},
                        Case{61, 0, "01:00"}, Case{60, 0, "00:59"}, Case{700, 0, "11:39"},
                        // what two digits of minutes can show, and no minus signs
                        Case{2147483648.0f, 0, "99:59"}, Case{75, 100, "00:00"},
                        Case{75, 2147483647, "00:00"}, Case{std::nanf(""), 0, "00:00"}})
    EXPECT_EQ(GameManager::timerText(c.delay, c.elapsed), c.text) << c.delay << " s after " << c.elapsed;
}

// Name and tag are independent: the fixture's "body" is looked up by the tag qingchimaterial.
GameObject* tagged(Engine& e, const char* name, const char* tag, GameObject* parent = nullptr) {
  GameObject* o = e.createObject(name, parent);
  o->setTag(tag);
  return o;
}

// The order of children is part of the layout: child 0 is the zone, with the offroad marker before
// the city marker, and child 1 is the body that wears the texture. The tests reach them by index,
// so a child added in front would break them.
Template passengerTemplate(const char* name, const char* tag) {
  // Captures the bare pointers, so the strings passed in must outlive the template, as literals
  // do.
  return Template(name, [name, tag](Engine& e) {
    GameObject* root = tagged(e, name, tag);
    GameObject* zone = tagged(e, "zone", "pickup", root);
    e.createObject("offroadmarker", zone);
    e.createObject("citymarker", zone);
    GameObject* body = e.createObject("body", root);
    body->addComponent<MeshRenderer>(nullptr, makeMaterial({1, 1, 1, 1}));
    root->addComponent<Animator>();
    return root;
  });
}

// A hand-built offroad scene: ten pickup and drop points, three spawn slots, the HUD pieces the
// director finds by tag, and templates with the child layout it relies on.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    constants::resetToProgramStart();
    // The fail sequence creates its overlays from these resources; a bare tagged object is enough,
    // since the tests look just for the tag.
    engine.registerResource(OverlayNames::LoadingResource, Template("Loading", [](Engine& e) {
                              return tagged(e, "Loading", OverlayNames::LoadingTag);
                            }));
    engine.registerResource(OverlayNames::LevelFailMenuResource, Template("LevelFailMenu", [](Engine& e) {
                              return tagged(e, "LevelFailMenu", OverlayNames::FailMenuTag);
                            }));
    player = tagged(engine, "qingchi", "Player");
    body = tagged(engine, "body", "qingchimaterial", player);
    body->addComponent<MeshRenderer>(nullptr, makeMaterial({1, 1, 1, 1}));
    hud = tagged(engine, "HudMenu", "HudMenu");
    tagged(engine, "pickupimage", "pickupimage", hud)->addComponent<Image>();
    timer = engine.createObject("TimerText", hud)->addComponent<Text>();
    music = engine.createObject("music")->addComponent<AudioSource>();
    arrows1 = engine.createObject("arrows1");
    arrows2 = engine.createObject("arrows2");
    // Textures are compared by pointer, so one pixel each will do.
    for (int i = 0; i < 4; ++i)
      textures.push_back(std::make_shared<Texture>("person" + std::to_string(i), 1, 1));
    bodyTexture = std::make_shared<Texture>("qingchi0", 1, 1);
  }
  void TearDown() override { constants::resetToProgramStart(); }

  // Makes the director for `level` with everything it refers to. The level is stored first because
  // the director reads it, and may correct it, before build returns. The engine owns the result.
  GameManager* build(int level) {
    constants::currentlevel = level;
    // The director's setup waits until this scope closes on return. Without it, addComponent would
    // run the setup before the references below are assigned.
    Engine::BuildScope scope(engine);
    GameManager* gm = engine.createObject("GameManager")->addComponent<GameManager>();
    built.push_back(&gm->gameObject());
    gm->player = player;
    // Points lie 100 m apart in x, so a position tells which level's point was used: level 4 has
    // its pickup at (300, 2, 50) with yaw 130 and its drop at (300, 1, -50) with yaw 30.
    for (int n = 0; n < 10; ++n) {
      GameObject* p = engine.createObject("pickup" + std::to_string(n + 1));
      p->transform().setPosition({100.0f * n, 2, 50});
      p->transform().setLocalEulerAngles({0, 10.0f * n + 100, 0});
      gm->levelspickuppoint.push_back(p);
      built.push_back(p);
      GameObject* d = engine.createObject("drop" + std::to_string(n + 1));
      d->transform().setPosition({100.0f * n, 1, -50});
      d->transform().setLocalEulerAngles({0, 10.0f * n, 0});
      gm->levelsdroppoint.push_back(d);
      built.push_back(d);
    }
    // Slots differ in both z and yaw: slot 2 is at (0, 1, 20) with yaw 60.
    for (int s = 0; s < 3; ++s) {
      GameObject* slot = engine.createObject("slot" + std::to_string(s));
      slot->transform().setPosition({0, 1, 10.0f * s});
      slot->transform().setLocalEulerAngles({0, 30.0f * s, 0});
      gm->playerlevelpos.push_back(slot);
      built.push_back(slot);
    }
    gm->person = passengerTemplate("person", "person1");
    gm->person2 = passengerTemplate("person2", "pickup2");
    gm->droppoint = Template("droppoint", [](Engine& e) {
      GameObject* root = tagged(e, "droppoint", "droppoint");
      e.createObject("offroadmarker", root);
      e.createObject("citymarker", root);
      return root;
    });
    gm->playertexture = {bodyTexture};
    gm->personmaterial = textures;
    gm->person2anim = std::make_shared<AnimatorController>("companion");
    gm->TimerText = timer;
    gm->music = music;
    gm->arrows1 = arrows1;
    gm->arrows2 = arrows2;
    return gm;
  }
  // Removes one level's director, points and passengers, as a scene load would.
  void clearLevel() {
    for (GameObject* o : built) engine.destroy(o);
    // Passengers and drop points are created by the director, so they are not in `built` and have
    // to be found by tag.
    for (const char* tag : {"person1", "pickup2", "droppoint"})
      for (GameObject* o : engine.findAllWithTag(tag)) engine.destroy(o);
    built.clear();
    // Lets the engine finish the removal, so that the next level's lookups by tag do not meet old
    // objects.
    engine.runFrame(0.02);
  }
  // Runs whole frames, 50 to the second: 0.9 s is 45 frames. Adding 0.5 before the cast rounds to
  // the nearest, so a product just under a whole number does not lose a frame.
  void seconds(double s) {
    for (int n = static_cast<int>(s * 50 + 0.5); n > 0; --n) engine.runFrame(0.02);
  }

  Engine engine;
  // This and the raw pointers below are set in SetUp and point at things the engine owns.
  GameObject* player;
  GameObject* body;
  GameObject* hud;
  Text* timer;
  AudioSource* music;
  GameObject* arrows1;
  GameObject* arrows2;
  std::vector<TexturePtr> textures;
  TexturePtr bodyTexture;
  // What build made for the current level, for clearLevel to destroy; objects from SetUp stay out
  // of it.
  std::vector<GameObject*> built;
};

TEST_F(GameManagerTest, EachLevelPlacesItsPassengersVehicleAndArrows) {
  struct Case {
    int level;
    int slot;
    bool arrows1Shown, arrows2Shown, companion;
  };
  // The arrows follow the slot: slot 0 shows both, slot 1 just arrows2, slot 2 just arrows1. The
  // companion does not: levels 1 and 10 share slot 0, but level 10 has none.
  const Case cases[] = {{1, 0, true, true, true},   {2, 2, true, false, false}, {3, 1, false, true, true},
                        {4, 2, true, false, false}, {5, 0, true, true, true},   {6, 2, true, false, false},
                        {7, 0, true, true, true},   {8, 1, false, true, false}, {9, 2, true, false, false},
                        {10, 0, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The level before may have hidden either set, so both start shown and a hidden one is this
    // build's doing.
    arrows1->setActive(true);
    arrows2->setActive(true);
    GameManager* gm = build(c.level);
    EXPECT_EQ(GameManager::instance.get(), gm);
    EXPECT_EQ(gm->pos, c.slot);
    EXPECT_EQ(player->transform().position(), glm::vec3(0, 1, 10.0f * c.slot));
    EXPECT_NEAR(player->transform().localEulerAngles().y, 30.0f * c.slot, 1e-3);
    EXPECT_EQ(arrows1->activeSelf(), c.arrows1Shown);
    EXPECT_EQ(arrows2->activeSelf(), c.arrows2Shown);
    GameObject* first = engine.findWithTag("person1");
    ASSERT_NE(first, nullptr);
    const glm::vec3 at(100.0f * (c.level - 1), 2, 50);
    EXPECT_EQ(first->transform().position(), at);
    EXPECT_EQ(first->transform().localScale(), glm::vec3(0.7f));
    // Child 0 of the passenger is its zone, whose first marker is the offroad one and second the
    // city one.
    EXPECT_TRUE(first->child(0)->child(0)->activeSelf());
    EXPECT_FALSE(first->child(0)->child(1)->activeSelf());
    GameObject* second = engine.findWithTag("pickup2");
    // Compares presence with the table, so an unwanted companion fails as well as a missing one.
    ASSERT_EQ(second != nullptr, c.companion);
    if (second) {
      EXPECT_EQ(second->transform().position(), at + glm::vec3(1, 0, 0));
      EXPECT_EQ(second->transform().localScale(), glm::vec3(0.7f));
      EXPECT_EQ(second->getComponent<Animator>()->runtimeAnimatorController(), gm->person2anim);
    }
    EXPECT_TRUE(constants::pickinstantiated);
    EXPECT_FALSE(constants::dropinstantiated);
    clearLevel();
  }
}

TEST_F(GameManagerTest, PassengersWearTheirOwnDrawnTextures) {
  build(1);
  engine.runFrame(0.02);
  auto texture = [](GameObject* p) {
    return p->child(1)->getComponent<MeshRenderer>()->material()->mainTexture;
  };
  GameObject* first = engine.findWithTag("person1");
  GameObject* second = engine.findWithTag("pickup2");
  const GameManager* gm = GameManager::instance.get();
  EXPECT_EQ(texture(second), textures[gm->rand]);  // rand is the last one drawn
  // rand has moved on from the first passenger's draw, so that texture can just be required to
  // exist.
  EXPECT_NE(texture(first), nullptr);
  // With a shared material, setting one passenger's texture would change the other's too.
  EXPECT_NE(first->child(1)->getComponent<MeshRenderer>()->material(),
            second->child(1)->getComponent<MeshRenderer>()->material());
}

TEST_F(GameManagerTest, LevelOutsideOneToTenIsPlayedAsTheNearestLevel) {
  for (auto [asked, played] : {std::pair{0, 1}, std::pair{11, 10}, std::pair{-3, 1}}) {
    // Limits the log check below to messages from this round.
    engine.log().mark();
    GameManager* gm = build(asked);
    EXPECT_EQ(constants::currentlevel, played);
    EXPECT_EQ(gm->level(), played);
    EXPECT_TRUE(engine.log().containsSinceMark("GAMEMANAGER: currentlevel " + std::to_string(asked)));
    engine.runFrame(0.02);
    // Levels count from 1 and the table from 0: asking for 11 plays level 10 and reads entry 9.
    EXPECT_EQ(timer->text(), GameManager::timerText(constants::leveltimer[played - 1], 0));
    clearLevel();
  }
}

TEST_F(GameManagerTest, StartResetsFlagsAndSetsTheLevelUp) {
  // Sets the flags to the opposite of what is expected below, so a pass proves that they were
  // cleared.
  constants::getlocations = constants::ispicked = constants::pickupreached = true;
  constants::droppoint = constants::reverse = constants::triggerenter = true;
  constants::damage = 3;
  engine.settings().setFloat("Music", 0.25f);
  engine.settings().setInt("allsounds", 0);
  build(4);
  engine.runFrame(0.02);
  EXPECT_FALSE(constants::getlocations || constants::ispicked || constants::pickupreached ||
               constants::droppoint || constants::reverse || constants::triggerenter);
  // Damage is not reset with the flags; the 3 set above must survive.
  EXPECT_EQ(constants::damage, 3);
  EXPECT_FALSE(engine.findWithTag("pickupimage")->getComponent<Image>()->enabled());
  EXPECT_EQ(body->getComponent<MeshRenderer>()->material()->mainTexture, bodyTexture);
  EXPECT_FLOAT_EQ(music->volume(), 0.25f);
  // The allsounds setting of 0 silences the listener, while the music source keeps its own volume
  // from the Music setting.
  EXPECT_EQ(engine.audio().listenerVolume(), 0);
  EXPECT_TRUE(engine.ads().bannerShown());
  // The same text as a 155 s limit gives with nothing elapsed.
  EXPECT_EQ(timer->text(), "02:34");
}

// Walks through the fail sequence in game time, checking shortly before and shortly after a step
// to pin down when it happens.
TEST_F(GameManagerTest, TimeOutFailsOneSecondAfterZeroThenLoadingThenFailOverlay) {
  engine.settings().setInt("allsounds", 1);
  build(1);
  engine.runFrame(0.02);
  EXPECT_EQ(timer->text(), "01:14");
  // Takes 01:14 down to 00:00. The level is not over yet: the last second still has to pass.
  seconds(74);
  EXPECT_EQ(timer->text(), "00:00");
  seconds(0.9);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(engine.audio().listenerVolume(), 1);
  // Crosses the 75 s limit: the checks above ran about 0.1 s before it, those below about 0.1 s
  // after.
  seconds(0.2);
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_EQ(engine.audio().listenerVolume(), 0);
  EXPECT_NE(engine.findWithTag("Loading"), nullptr);
  EXPECT_EQ(engine.ads().interstitialRequests(), 0);
  // The advert is not requested along with the loading overlay, but has been by the end of this
  // second.
  seconds(1);
  EXPECT_EQ(engine.ads().interstitialRequests(), 1);
  // Now about 3.9 s after the time-out, with the fail menu still absent; the next step reaches
  // about 4.3 s and finds it in place of the loading overlay.
  seconds(2.8);
  EXPECT_EQ(engine.findWithTag("FailMenu"), nullptr);
  seconds(0.4);
  EXPECT_EQ(engine.findWithTag("Loading"), nullptr);
  EXPECT_NE(engine.findWithTag("FailMenu"), nullptr);
  // The fail menu does not pause the game's clock.
  EXPECT_EQ(engine.time().timeScale(), 1);
}

TEST_F(GameManagerTest, TimerThatRunsOutAfterAnotherEndOfTheLevelStaysQuiet) {
  GameManager* gm = build(1);
  engine.runFrame(0.02);
  EXPECT_TRUE(gm->claimLevelEnd());  // a hazard got there first
  // The first claim wins and later ones are refused, which is how two endings are kept from both
  // playing.
  EXPECT_FALSE(gm->claimLevelEnd());
  // Past the 75 s limit, so the timer has run out and had its own claim refused.
  seconds(76);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(engine.findWithTag("Loading"), nullptr);
}

TEST_F(GameManagerTest, StoppingTheSequencesStopsTheTimer) {
  GameManager* gm = build(1);
  engine.runFrame(0.02);
  seconds(10);
  gm->StopCoroutines();
  const std::string shown = timer->text();
  // With the 10 s before, this makes 80 s, past the 75 s limit: a timer still running would have
  // changed the text and hidden the HUD.
  seconds(70);
  EXPECT_EQ(timer->text(), shown);
  EXPECT_TRUE(hud->activeSelf());
}

TEST_F(GameManagerTest, VehicleFacesPickupMinusNinetyAndDropPlusNinety) {
  GameManager* gm = build(3);  // pickup yaw 120, drop yaw 20
  gm->Rotateplayerpickup();
  EXPECT_NEAR(player->transform().localEulerAngles().y, 30, 1e-3);
  // The yaw is set, not added to the current one: 20 + 90 = 110, although the vehicle stood at 30.
  gm->Rotateplayerdrop();
  EXPECT_NEAR(player->transform().localEulerAngles().y, 110, 1e-3);
}

TEST_F(GameManagerTest, DropPointAppearsAtTheLevelsPointWithOnlyTheOffroadMarker) {
  GameManager* gm = build(2);
  gm->InstantiateDropPoint();
  GameObject* drop = engine.findWithTag("droppoint");
  ASSERT_NE(drop, nullptr);
  // Level 2 takes the second drop point, at index 1.
  EXPECT_EQ(drop->transform().position(), glm::vec3(100, 1, -50));
  EXPECT_TRUE(drop->child(0)->activeSelf());
  EXPECT_FALSE(drop->child(1)->activeSelf());
  // build left these two flags the other way round; creating the drop point swaps them.
  EXPECT_TRUE(constants::dropinstantiated);
  EXPECT_FALSE(constants::pickinstantiated);
}

TEST_F(GameManagerTest, InstanceReadsNullOnceTheDirectorIsGone) {
  GameManager* gm = build(1);
  engine.destroy(&gm->gameObject());
  engine.runFrame(0.02);
  // The handle notices that its object is gone, whereas `gm` is a raw pointer and must not be used
  // after the destroy.
  EXPECT_EQ(GameManager::instance.get(), nullptr);
}

TEST_F(GameManagerTest, MissingSceneReferencesAreReportedNotFatal) {
  constants::currentlevel = 5;
  engine.log().mark();
  {
    // The inner block closes the scope before the frame runs, so the director sets itself up with
    // none of its references assigned.
    Engine::BuildScope scope(engine);
    engine.createObject("GameManager")->addComponent<GameManager>();
  }
  engine.runFrame(0.02);
  // These calls meet empty point lists and no vehicle, and have to return normally for the checks
  // below to be reached.
  GameManager::instance->InstantiateDropPoint();
  GameManager::instance->Rotateplayerpickup();
  EXPECT_TRUE(engine.log().containsSinceMark("GAMEMANAGER: no pickup point for level 5"));
  // Level 5 starts from slot 0, as in the placement table.
  EXPECT_TRUE(engine.log().containsSinceMark("GAMEMANAGER: no vehicle or no spawn slot 0"));
  EXPECT_EQ(engine.findWithTag("droppoint"), nullptr);
}

}  // namespace
}  // namespace fm
