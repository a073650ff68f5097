// The engine contract: frame order, lifecycle, destruction, handles, tags, scenes.
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include "platform/core/Backend.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

// One log shared by the recorders, the test backend and a scene builder, so that the order between
// them can be compared. It outlives each test, hence the clearing in SetUp.
std::vector<std::string> calls;

// Records every callback it gets, so tests can check the order of the frame.
class Recorder : public Component {
 public:
  explicit Recorder(std::string id = "r") : id_(std::move(id)) {}
  void awake() override { calls.push_back(id_ + ".awake"); }
  void start() override { calls.push_back(id_ + ".start"); }
  void fixedUpdate() override { calls.push_back(id_ + ".fixed"); }
  void update() override {
    // Recorded before the hook runs, so whatever the hook causes, such as another object's awake,
    // comes after this entry.
    calls.push_back(id_ + ".update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { calls.push_back(id_ + ".late"); }
  void onDestroy() override { calls.push_back(id_ + ".destroy"); }
  void registerNames(NameTable& n) override {
    // Waits before it records, so starting the sequence adds nothing; the first entry comes when a
    // later frame resumes it. The loop has no end of its own.
    n.sequence("tick", [this]() -> Sequence {
      for (;;) {
        co_await nextFrame();
        calls.push_back(id_ + ".sequence");
      }
    });
    n.method("Ping", [this] { calls.push_back(id_ + ".ping"); });
  }
  // Optional action for a test to run inside update(). It is tested before the call because
  // calling an empty std::function throws.
  std::function<void(Recorder&)> onUpdate;

 private:
  std::string id_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  // The default 1/60 s is shorter than the 0.02 s fixed step, so a first frame of this length runs
  // no fixedUpdate.
  void frame(double dt = 1.0 / 60) { engine.runFrame(dt); }
  Engine engine;
};

TEST_F(EngineTest, FrameRunsCreateStartFixedUpdateSequencesLateThenDestruction) {
  GameObject* o = engine.createObject("o");
  auto* r = o->addComponent<Recorder>();
  r->startSequence("tick");  // runs at once up to its first wait
  EXPECT_EQ(calls, (std::vector<std::string>{"r.awake"}));
  calls.clear();
  // Destroys the object in the middle of its own frame. Its sequence and lateUpdate still run, and
  // onDestroy comes last.
  r->onUpdate = [&](Recorder&) { engine.destroy(o); };
  frame(0.02);  // exactly one fixed step
  EXPECT_EQ(calls, (std::vector<std::string>{"r.start", "r.fixed", "r.update", "r.sequence", "r.late", "r.destroy"}));
}

TEST_F(EngineTest, FixedStepsFollowScaledTimeAtMostPointThreeFiveSecondsPerFrame) {
  engine.createObject("o")->addComponent<Recorder>();
  struct Case {
    double dt;
    float scale;
    int fixedSteps;
  };
  // Steps are the capped frame time times the scale, divided by 0.02 and rounded down. 0.2 s at
  // scale 0.1 is 0.02 s, one step; 1 s is cut to 0.333 s, and 0.333 / 0.02 = 16.7 gives 16.
  const Case cases[] = {{0.02, 1, 1}, {0.1, 1, 5}, {0.1, 0.1f, 0}, {0.2, 0.1f, 1}, {0.3, 0, 0}, {1.0, 1, 16}};
  for (const Case& c : cases) {
    // A new engine for each case, so that no time left over from one can count toward the next.
    Engine e;
    e.createObject("o")->addComponent<Recorder>();
    e.setTimeScale(c.scale);
    calls.clear();
    e.runFrame(c.dt);
    // Frame time is capped at 1/3 s, so a 1 s stall gives 16 steps, not 50.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.fixed"), c.fixedSteps) << c.dt << " at scale " << c.scale;
  }
}

TEST_F(EngineTest, DeltaTimeIsScaledCappedAndReadsFixedStepInsideFixedUpdate) {
  struct Probe : Component {
    // No frame delta is negative, so -1 would show that a callback never ran.
    float inFixed = -1, inUpdate = -1;
    void fixedUpdate() override { inFixed = time().deltaTime(); }
    void update() override { inUpdate = time().deltaTime(); }
  };
  auto* p = engine.createObject("o")->addComponent<Probe>();
  engine.setTimeScale(0.5f);
  frame(0.1);
  EXPECT_FLOAT_EQ(p->inUpdate, 0.05f);
  // Inside fixedUpdate the delta is the fixed step itself, untouched by the time scale of 0.5,
  // while update sees 0.1 * 0.5 = 0.05.
  EXPECT_FLOAT_EQ(p->inFixed, 0.02f);
  engine.setTimeScale(1);
  frame(2.0);
  EXPECT_FLOAT_EQ(p->inUpdate, 1.0f / 3.0f);
}

TEST_F(EngineTest, DisabledComponentsAndInactiveObjectsGetNoFrameStepsAndStartLater) {
  GameObject* o = engine.createObject("o");
  auto* r = o->addComponent<Recorder>();
  r->setEnabled(false);
  frame();
  // awake ran inside addComponent, before the component was disabled; the frame adds nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.awake"}));
  r->setEnabled(true);
  o->setActive(false);
  frame();
  // Enabled again, but now the object is inactive: both must be on before any frame step runs.
  EXPECT_EQ(calls.size(), 1u);
  o->setActive(true);
  frame();
  // The start put off earlier comes in the first frame where component and object are both on.
  EXPECT_EQ(calls[1], "r.start");
}

// A subtree taken out of play and put back, by deactivating a parent and by re-parenting: the tag
// lookups, the per-frame steps, the sequences and the start steps follow what is in play.
TEST_F(EngineTest, SubtreeActivationAndReparentingDriveLookupsStepsAndStarts) {
  GameObject* root = engine.createObject("root");
  GameObject* mid = engine.createObject("mid", root);
  GameObject* leaf = engine.createObject("leaf", mid);
  GameObject* shelf = engine.createObject("shelf");  // an inactive holder
  shelf->setActive(false);
  for (GameObject* o : {root, mid, leaf}) o->setTag("stop");
  mid->addComponent<Recorder>("m");
  auto* l = leaf->addComponent<Recorder>("l");
  auto updates = [&](const std::string& id) { return std::count(calls.begin(), calls.end(), id + ".update"); };
  frame(0.005);
  l->startSequence("tick");
  calls.clear();

  root->setActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_EQ(engine.findWithTag("stop"), nullptr);
  EXPECT_EQ(l->runningSequences(), 0);  // deactivation ends them
  frame(0.005);
  EXPECT_EQ(updates("m") + updates("l"), 0);

  root->setActive(true);
  mid->setActive(false);  // its own flag: root alone is in play
  EXPECT_EQ(engine.findAllWithTag("stop"), std::vector<GameObject*>{root});
  root->setActive(false);
  root->setActive(true);  // the inactive child stays out of play
  EXPECT_FALSE(leaf->activeInHierarchy());
  mid->setActive(true);
  EXPECT_EQ(engine.findAllWithTag("stop"), (std::vector<GameObject*>{root, mid, leaf}));
  calls.clear();
  frame(0.005);
  EXPECT_EQ(updates("m"), 1);
  EXPECT_EQ(updates("l"), 1);

  // Moved under an inactive holder and back: out of play and in again, as with setActive.
  leaf->transform().setParent(&shelf->transform());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_EQ(engine.findAllWithTag("stop"), (std::vector<GameObject*>{root, mid}));
  // A component added out of play does not start until its object comes into play.
  leaf->addComponent<Recorder>("n");
  calls.clear();
  frame(0.005);
  EXPECT_EQ(updates("l"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "n.start"), 0);
  leaf->transform().setParent(&root->transform());
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_EQ(engine.findWithTag("stop"), root);
  calls.clear();
  frame(0.005);
  EXPECT_EQ(calls, (std::vector<std::string>{"n.start", "m.update", "l.update", "n.update", "m.late", "l.late",
                                             "n.late"}));
}

// Within one pass, a component brought into play by another's step takes the step at once if it
// comes later in creation order, and from the next pass if it came earlier (it was passed).
TEST_F(EngineTest, ComponentsBroughtIntoPlayDuringAPassFollowCreationOrder) {
  GameObject* early = engine.createObject("early");
  auto* e = early->addComponent<Recorder>("e");
  auto* switcher = engine.createObject("switcher")->addComponent<Recorder>("s");
  GameObject* late = engine.createObject("late");
  late->addComponent<Recorder>("l");
  frame(0.005);
  early->setActive(false);
  late->setActive(false);
  switcher->onUpdate = [&](Recorder&) {
    early->setActive(true);
    late->setActive(true);
  };
  calls.clear();
  frame(0.005);
  EXPECT_EQ(calls, (std::vector<std::string>{"s.update", "l.update", "e.late", "s.late", "l.late"}));
  switcher->onUpdate = nullptr;
  e->setEnabled(false);  // out of play and back before the pass reaches it: it still takes the step
  e->setEnabled(true);
  calls.clear();
  frame(0.005);
  EXPECT_EQ(calls, (std::vector<std::string>{"e.update", "s.update", "l.update", "e.late", "s.late", "l.late"}));
}

TEST_F(EngineTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  auto* spawner = engine.createObject("spawner")->addComponent<Recorder>("a");
  bool spawned = false;
  spawner->onUpdate = [&](Recorder&) {
    // std::exchange returns the old flag and sets it, so the child is made in the first update
    // only.
    if (!std::exchange(spawned, true)) engine.createObject("child")->addComponent<Recorder>("b");
  };
  frame(0.005);  // short frames: no fixed step in either
  // The child's awake runs inside the spawner's update, but its start, update and late steps wait
  // for the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.start", "a.update", "b.awake", "a.late"}));
  calls.clear();
  frame(0.005);
  // The new object starts before any update of the frame, then both go through each phase in
  // creation order.
  EXPECT_EQ(calls, (std::vector<std::string>{"b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(EngineTest, DestroyedObjectsGoAtEndOfFrameAndHandlesReadNullAfterwards) {
  GameObject* parent = engine.createObject("parent");
  GameObject* child = engine.createObject("child", parent);
  auto* rc = child->addComponent<Recorder>("c");
  Handle<GameObject> hp(parent), hc(child);
  Handle<Recorder> hr(rc);
  bool seenAfterDestroy = false;
  auto* killer = engine.createObject("killer")->addComponent<Recorder>("k");
  bool killed = false;
  killer->onUpdate = [&](Recorder&) {
    if (std::exchange(killed, true)) return;
    // Only the parent is named, but the child and its component go with it, so all three handles
    // must read null after the frame.
    engine.destroy(parent);
    seenAfterDestroy = hc && hr && engine.findByName("child") == child;  // still there this frame
  };
  frame();
  EXPECT_TRUE(seenAfterDestroy);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_TRUE(hr == nullptr);
  EXPECT_EQ(engine.findByName("child"), nullptr);
  // Just the killer is left.
  EXPECT_EQ(engine.objectCount(), 1u);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "c.destroy"), calls.end());
}

TEST_F(EngineTest, DelayedDestroyWaitsScaledTime) {
  GameObject* o = engine.createObject("o");
  Handle<GameObject> h(o);
  engine.destroy(o, 0.3f);
  // The object outlives 17 frames. Frame 18 lands on 0.3 s, where rounding could go either way, so
  // the check for its end comes after frame 19, at 0.317 s.
  for (int i = 0; i < 17; ++i) frame();  // 0.283 s
  EXPECT_TRUE(h);
  frame();
  frame();
  EXPECT_FALSE(h);
}

TEST_F(EngineTest, ReusedSlotsDoNotRevivePreviousHandles) {
  Handle<GameObject> old(engine.createObject("old"));
  engine.destroy(old.get());
  // The frame completes the destruction, so the next object can take over the freed slot. The old
  // handle must stay null even then.
  frame();
  GameObject* fresh = engine.createObject("fresh");
  EXPECT_FALSE(old);
  EXPECT_TRUE(Handle<GameObject>(fresh));
}

TEST_F(EngineTest, TagLookupReturnsFirstActiveObjectInCreationOrder) {
  GameObject* a = engine.createObject("a");
  GameObject* b = engine.createObject("b");
  GameObject* c = engine.createObject("c");
  c->setTag("pickup");  // tagged first, created last
  b->setTag("pickup");
  a->setTag("pickup");
  EXPECT_EQ(engine.findWithTag("pickup"), a);
  a->setActive(false);
  EXPECT_EQ(engine.findWithTag("pickup"), b);
  GameObject* parent = engine.createObject("p");
  b->transform().setParent(&parent->transform());
  parent->setActive(false);  // inactive through its parent
  EXPECT_EQ(engine.findWithTag("pickup"), c);
  EXPECT_EQ(engine.countWithTag("pickup"), 1u);
  // Retagging takes c out of the lookup. The other two still carry the tag but are inactive, one
  // of them through its parent, so nothing is found.
  c->setTag("Untagged");
  EXPECT_EQ(engine.findWithTag("pickup"), nullptr);
}

TEST_F(EngineTest, TagLookupSkipsObjectsMarkedForDestructionWhileHandlesStillReachThem) {
  GameObject* first = engine.createObject("first");
  GameObject* second = engine.createObject("second");
  GameObject* child = engine.createObject("child", first);
  for (GameObject* o : {first, second, child}) o->setTag("PauseMenu");
  Handle<GameObject> handle(first);
  engine.destroy(first);
  // Marked this frame: the lookups move on to the next one at once, the handle still reaches it.
  EXPECT_EQ(engine.findWithTag("PauseMenu"), second);
  // The child is skipped as well, although destroy() was given only its parent: the mark covers
  // the whole subtree at once.
  EXPECT_EQ(engine.findAllWithTag("PauseMenu"), std::vector<GameObject*>{second});
  EXPECT_EQ(engine.countWithTag("PauseMenu"), 1u);
  EXPECT_EQ(handle.get(), first);
  frame();
  EXPECT_FALSE(handle);
  EXPECT_EQ(engine.findWithTag("PauseMenu"), second);
}

TEST_F(EngineTest, ChildrenKeepTheOrderTheyWereAdded) {
  GameObject* root = engine.createObject("root");
  for (const char* n : {"zero", "one", "two"}) engine.createObject(n, root);
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_EQ(root->child(1)->name(), "one");
  // An index past the last child gives null.
  EXPECT_EQ(root->child(3), nullptr);
}

TEST_F(EngineTest, InstantiateRunsCreateStepsWithTheWholeTreeBuilt) {
  // Starts at -1 to tell an awake that never ran from one that saw no children.
  int childrenSeenInAwake = -1;
  struct Counter : Component {
    int* out;
    explicit Counter(int* o) : out(o) {}
    void awake() override { *out = gameObject().childCount(); }
  };
  // The component is added before the children exist. If its awake ran at once, as it does for
  // objects made directly, it would see 0 children; instantiate() holds it back until the builder
  // has returned.
  Template t("Menu/Thing", [&](Engine& e) {
    GameObject* root = e.createObject("Thing");
    root->addComponent<Counter>(&childrenSeenInAwake);
    e.createObject("a", root);
    e.createObject("b", root);
    return root;
  });
  engine.registerResource("Menu/Thing", t);
  GameObject* o = engine.instantiate("Menu/Thing");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(childrenSeenInAwake, 2);
  // The object remembers the path it was registered under, not just the name its builder gave the
  // root.
  EXPECT_EQ(o->templateName(), "Menu/Thing");
  EXPECT_EQ(engine.instantiate("Menu/Missing"), nullptr);
  EXPECT_TRUE(engine.log().containsSinceMark("Menu/Missing"));
}

// A backend that may still hold the last frame back (the window's on a software rasteriser) is
// told to show it before a scene load, so a loading overlay is on screen while the load runs.
TEST_F(EngineTest, TheHeldFrameIsShownBeforeASceneLoadsAndPresentComesAfter) {
  struct Window : Backend {
    void present(Engine&) override { calls.push_back("present"); }
    void showFrame() override { calls.push_back("show"); }
  } window;
  engine.setBackend(&window);
  engine.registerScene(1, [](Engine& e) {
    calls.push_back("build");
    e.createObject("level");
  });
  frame();
  // A frame without a scene load presents once and does not ask for the held frame.
  ASSERT_EQ(calls, std::vector<std::string>{"present"});
  calls.clear();
  engine.loadScene(1);
  frame();
  // The window is a local of this test and the engine a member of the fixture, which lives longer.
  // Detaching it keeps the engine from holding a pointer to a dead backend.
  engine.setBackend(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "build", "present"}));
}

TEST_F(EngineTest, SceneLoadReplacesTheSceneButKeepsPersistentObjects) {
  engine.registerScene(0, [](Engine& e) { e.createObject("menu"); });
  engine.registerScene(2, [](Engine& e) { e.createObject("offroad")->addComponent<Recorder>("o"); });
  GameObject* keep = engine.createObject("kit settings");
  keep->setPersistent(true);
  ASSERT_TRUE(engine.loadScene(0));
  frame();
  // Taken while scene 0 is up, so that its turning null after the second load proves the old
  // scene's objects are gone.
  Handle<GameObject> menu(engine.findByName("menu"));
  EXPECT_TRUE(menu);
  engine.loadScene(2);
  frame();
  EXPECT_FALSE(menu);
  EXPECT_EQ(engine.sceneIndex(), 2);
  // The same pointer as before: the object itself survives two loads and is not rebuilt.
  EXPECT_EQ(engine.findByName("kit settings"), keep);
  // The new scene's object has already started within the one frame run after the load.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "o.start"), calls.end());
}

TEST_F(EngineTest, UnknownSceneIndexIsAnErrorNotACrash) {
  EXPECT_FALSE(engine.loadScene(7));
  EXPECT_TRUE(engine.log().containsSinceMark("scene 7"));
  frame();
  // The failed load leaves the index at -1, as no scene was ever loaded, and frames still run.
  EXPECT_EQ(engine.sceneIndex(), -1);
}

TEST_F(EngineTest, ThrowingComponentIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void update() override { throw std::runtime_error("boom"); }
  };
  // Created first, so its update throws before the recorder's turn. Finding "r.update" afterwards
  // shows that the exception cost the other object nothing.
  engine.createObject("bad")->addComponent<Thrower>();
  engine.createObject("good")->addComponent<Recorder>();
  frame();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "r.update"), calls.end());
  EXPECT_TRUE(engine.log().containsSinceMark("boom"));
}

TEST_F(EngineTest, ComponentTypeNameIsTheClassNameWithoutNamespace) {
  auto* r = engine.createObject("o")->addComponent<Recorder>();
  // Recorder sits in an unnamed namespace inside fm, and both must be missing from the name.
  // Lookup by type name uses this same short form.
  EXPECT_EQ(r->typeName(), "Recorder");
  EXPECT_EQ(engine.findComponentByTypeName("Recorder"), r);
}

}  // namespace
}  // namespace fm
