/*
 * Exercises the UI layer through a real Engine: layout, hit testing, pointer and drag input,
 * scripted presses, field lookup, draw order and keyboard focus. Fixture helpers build canvases
 * and elements, tests send pointer events or calls to UiSystem, and button listeners append
 * strings to a shared event list whose exact order is then compared. Many tests are sequences in
 * which a step relies on the state left by the one before, so reordering them changes the expected
 * results. Positions are measured from the lower-left corner with y pointing up.
 */
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace fm {
namespace {

// A 1280 x 720 window (one pixel per canvas unit unless a test resizes it) and helpers that place
// elements by their lower-left corner in canvas units.
class UiTest : public ::testing::Test {
 protected:
  // Goes through the engine on each call, so the tests use the same UiSystem that the engine's own
  // objects register with.
  UiSystem& ui() { return engine.ui(); }

  // Makes a root object, with no parent, whose rectangle comes out as the whole canvas: (0, 0)
  // with 1280 x 720 at the default window size. Canvases made with equal sort orders stack in the
  // order of these calls.
  GameObject* canvas(int sortOrder = 0, std::string name = "Canvas") {
    GameObject* o = engine.createObject(std::move(name));
    o->addComponent<RectTransform>();
    o->addComponent<Canvas>()->setSortOrder(sortOrder);
    return o;
  }
  // With both anchors and the pivot at zero, the anchored position is the offset of the element's
  // lower-left corner from its parent's, and the size delta is the plain size. Corners are
  // therefore relative to the parent: an icon at (10, 10) inside a button at (100, 100) starts at
  // (110, 110).
  GameObject* element(GameObject* parent, std::string name, glm::vec2 corner, glm::vec2 size) {
    GameObject* o = engine.createObject(std::move(name), parent);
    RectTransform* rt = o->addComponent<RectTransform>();
    rt->setAnchors(glm::vec2(0), glm::vec2(0));
    rt->setPivot(glm::vec2(0));
    rt->setAnchoredPosition(corner);
    rt->setSizeDelta(size);
    return o;
  }
  // A button with its image; its clicks, downs and ups are counted in `log_` as "Name:click" etc.
  Button* button(GameObject* parent, const std::string& name, glm::vec2 corner, glm::vec2 size = {100, 50}) {
    GameObject* o = element(parent, name, corner, size);
    o->addComponent<Image>();
    Button* b = o->addComponent<Button>();
    // The name is captured by value because the parameter is a reference that may be gone by the
    // time the listener runs. The fixture is captured by pointer so that the buttons of a test
    // share one ordered list.
    b->onClick().addListener([this, name] { events.push_back(name + ":click"); });
    b->onPointerDown().addListener([this, name] { events.push_back(name + ":down"); });
    b->onPointerUp().addListener([this, name] { events.push_back(name + ":up"); });
    return b;
  }
  // Down and up at the same point, which gives a click if an interactable button is hit there.
  // Each test chooses its own pointer ids; a second id is needed only while another pointer is
  // still down.
  void tap(int pointer, glm::vec2 at) {
    ui().pointerDown(pointer, at);
    ui().pointerUp(pointer, at);
  }

  // GoogleTest constructs a new fixture for each test, so objects, canvases and recorded events
  // never carry over from one test to the next.
  Engine engine;
  std::vector<std::string> events;
};

// Checks the layout formula: size is the anchor span of the parent plus the size delta, and the
// pivot point sits at the anchor position plus the anchored position.
TEST_F(UiTest, RectFollowsAnchorsPivotAndParent) {
  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    UiRect expected;  // inside a parent panel at (100, 50) of 400 x 200
  };
  // Worked through for the third case: anchor (1, 1) of the panel is (500, 250), moving by (-10,
  // -5) gives (490, 245), and with the pivot at the upper right a 60 x 30 rectangle starts at
  // (430, 215). In the last case the width 0 - 30 is clamped to 0 before the pivot is applied;
  // otherwise x would be 315 instead of 300.
  const Case cases[] = {
      {"fixed size at the centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {40, 20},
       {{280, 140}, {40, 20}}},
      {"stretched with a 10 unit margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -20},
       {{110, 60}, {380, 180}}},
      {"upper-right corner, pivot on it, moved in",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -5},
       {60, 30},
       {{430, 215}, {60, 30}}},
      {"bottom strip of the left half", {0, 0}, {0.5f, 0}, {0, 0}, {0, 8}, {0, 16}, {{100, 58}, {200, 16}}},
      {"negative size collapses to nothing",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {-30, 10},
       {{300, 145}, {0, 10}}},
  };
  GameObject* root = canvas();
  GameObject* panel = element(root, "panel", {100, 50}, {400, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The children of earlier cases stay under the panel. That does no harm, since a rectangle
    // depends on its parent and not on its siblings.
    GameObject* o = engine.createObject("child", panel);
    RectTransform* rt = o->addComponent<RectTransform>();
    rt->setAnchors(c.anchorMin, c.anchorMax);
    rt->setPivot(c.pivot);
    rt->setAnchoredPosition(c.position);
    rt->setSizeDelta(c.sizeDelta);
    EXPECT_EQ(rt->rect(), c.expected);
  }
  // An object without RectTransform between two elements passes its parent's rectangle through.
  GameObject* group = engine.createObject("group", panel);
  GameObject* inner = engine.createObject("inner", group);
  // The stretched element must equal the panel's rectangle exactly, which shows that the plain
  // group in between adds neither an offset nor a size of its own.
  inner->addComponent<RectTransform>()->stretchToParent();
  EXPECT_EQ(inner->getComponent<RectTransform>()->rect(), (UiRect{{100, 50}, {400, 200}}));
  EXPECT_EQ(root->getComponent<RectTransform>()->rect(), (UiRect{{0, 0}, {1280, 720}}));
}

// The canvas is 720 units high at each window size tested, and its width follows the aspect ratio.
// For 640 x 480 the scale is 480 / 720 = 2/3, so the width is 640 / (2/3) = 960 units.
TEST_F(UiTest, CanvasScalesWithWindowHeight) {
  GameObject* root = canvas();
  GameObject* corner = engine.createObject("corner", root);
  RectTransform* rt = corner->addComponent<RectTransform>();
  // Anchored and pivoted at the upper right with no offset, the element must be laid out again
  // after each resize to stay in that corner, for drawing as well as for hit testing.
  rt->setAnchors({1, 1}, {1, 1});
  rt->setPivot({1, 1});
  rt->setSizeDelta({100, 100});
  corner->addComponent<Image>();
  Button* b = corner->addComponent<Button>();
  int clicks = 0;
  b->onClick().addListener([&] { ++clicks; });

  struct Case {
    glm::ivec2 window;
    float scale;
    glm::vec2 canvas;
  };
  const Case cases[] = {{{1280, 720}, 1, {1280, 720}},
                        {{2560, 1440}, 2, {1280, 720}},
                        {{1920, 720}, 1, {1920, 720}},
                        {{640, 480}, 480.0f / 720.0f, {960, 720}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    ui().setScreenSize(c.window.x, c.window.y);
    EXPECT_FLOAT_EQ(ui().scale(), c.scale);
    // The width comes from a division by a scale such as 2/3 that a float can't hold exactly,
    // hence the tolerance.
    EXPECT_NEAR(ui().canvasSize().x, c.canvas.x, 1e-3);
    EXPECT_FLOAT_EQ(ui().canvasSize().y, c.canvas.y);
    // The corner element stays in the window's upper-right corner, 100 units = 100 × scale pixels.
    EXPECT_NEAR(rt->rect().max().x, c.canvas.x, 1e-3);
    EXPECT_NEAR(rt->rect().max().y, c.canvas.y, 1e-3);
    const int before = clicks;
    // Pointer positions are window pixels, so the offsets are multiplied by the scale. 50 units in
    // from the corner lies inside the 100 unit element and 150 units lies outside, so the pair
    // must add exactly one click.
    tap(0, glm::vec2(c.window) - glm::vec2(50 * c.scale));
    tap(0, glm::vec2(c.window) - glm::vec2(150 * c.scale));
    EXPECT_EQ(clicks, before + 1);
  }
}

TEST_F(UiTest, TopmostElementTakesThePointer) {
  // Later siblings lie over earlier ones; a canvas of higher sort order lies over a lower one even
  // when created first; among equal sort orders the later canvas lies on top.
  GameObject* high = canvas(5, "high");
  GameObject* low = canvas(0, "low");
  GameObject* lowLater = canvas(0, "lowLater");
  // "under" spans (100, 100) to (200, 150) and "over" spans (120, 110) to (220, 160). The point
  // (110, 105) is thus in the first alone, while (150, 120) is in both and goes to the later
  // sibling.
  button(low, "under", {100, 100});
  button(low, "over", {120, 110});
  button(lowLater, "otherCanvas", {500, 100});
  // Created after "otherCanvas" at the same place, yet it loses the tap: the order of the canvases
  // is decided before the order of elements within them. The same holds for "belowHighCanvas" two
  // lines on.
  button(low, "belowOtherCanvas", {500, 100});
  button(high, "onHighCanvas", {800, 100});
  button(lowLater, "belowHighCanvas", {800, 100});

  tap(0, {110, 105});  // only "under" is there
  tap(0, {150, 120});  // both
  tap(0, {550, 120});
  tap(0, {850, 120});
  EXPECT_EQ(events,
            (std::vector<std::string>{"under:down", "under:up", "under:click", "over:down", "over:up",
                                      "over:click", "otherCanvas:down", "otherCanvas:up", "otherCanvas:click",
                                      "onHighCanvas:down", "onHighCanvas:up", "onHighCanvas:click"}));
  // The list runs back to front, with ties in sort order kept in creation order, so the canvas
  // that gets the pointer first is the last entry.
  EXPECT_EQ(ui().canvases(),
            (std::vector<Canvas*>{low->getComponent<Canvas>(), lowLater->getComponent<Canvas>(),
                                  high->getComponent<Canvas>()}));
}

TEST_F(UiTest, HiddenElementsAreNotHit) {
  GameObject* root = canvas();
  button(root, "under", {100, 100});
  Button* over = button(root, "over", {100, 100});
  // The full-size panel has no Image or control of its own, so it blocks nothing; it is here to
  // show that deactivating a parent also hides its child from hit testing.
  GameObject* panel = element(root, "panel", {0, 0}, {1280, 720});
  Button* inPanel = button(panel, "inPanel", {100, 100});

  // The steps are cumulative: each change is applied on top of the earlier ones, and the expected
  // name is what the hit test returns at that moment. An empty name stands for a null result.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  };
  const std::vector<Step> steps = {
      {"all shown: the panel's button is on top", [] {}, "inPanel"},
      {"its object deactivated", [&] { inPanel->gameObject().setActive(false); }, "over"},
      {"the panel (its parent) deactivated instead",
       [&] {
         inPanel->gameObject().setActive(true);
         panel->setActive(false);
       },
       "over"},
      {"its button disabled: its image still catches the pointer and swallows it",
       [&] { over->setEnabled(false); }, ""},
      {"its image disabled as well", [&] { over->getComponent<Image>()->setEnabled(false); }, "under"},
      {"the whole canvas deactivated", [&] { root->setActive(false); }, ""},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // A null result has two causes here: an image without a usable control caught the point, or
    // nothing was there to catch it. The fourth and last steps cover one each.
    Selectable* hit = ui().hitTest({150, 120});
    EXPECT_EQ(hit ? hit->gameObject().name() : "", s.expected);
  }
}

TEST_F(UiTest, PanelsBlockButLabelsAndDecorationsLetThrough) {
  GameObject* root = canvas();
  Button* b = button(root, "Play", {100, 100}, {200, 100});
  // A label as the button's child: texts catch no pointer by default, and a child's image that does
  // hands the pointer up to the button.
  GameObject* label = element(&b->gameObject(), "label", {0, 0}, {200, 100});
  label->addComponent<Text>()->setText("PLAY");
  GameObject* icon = element(&b->gameObject(), "icon", {10, 10}, {30, 30});
  icon->addComponent<Image>();
  tap(0, {150, 150});
  // (115, 115) lies on the icon, which spans (110, 110) to (140, 140). The icon has no control of
  // its own, so the hit climbs to its parent button; the earlier tap at (150, 150) passes through
  // the label instead.
  tap(0, {115, 115});
  EXPECT_EQ(std::count(events.begin(), events.end(), "Play:click"), 2);

  // A sibling drawn over it: a raycast image swallows the pointer; a decoration does not.
  events.clear();
  GameObject* shade = element(root, "shade", {0, 0}, {1280, 720});
  Image* shadeImage = shade->addComponent<Image>();
  // The shade is a sibling and not a child of the button, so climbing from it finds no control,
  // and the press ends there rather than falling through to what lies below.
  tap(0, {150, 150});
  EXPECT_TRUE(events.empty());
  shadeImage->setRaycastTarget(false);
  tap(0, {150, 150});
  EXPECT_EQ(events.back(), "Play:click");
}

TEST_F(UiTest, NonInteractableButtonDoesNothingAndShieldsWhatIsBehind) {
  GameObject* root = canvas();
  button(root, "behind", {100, 100});
  Button* locked = button(root, "locked", {100, 100});
  locked->setInteractable(false);
  tap(0, {150, 120});
  EXPECT_TRUE(events.empty());
  // Scripted presses obey the interactable flag too: the call reports false and leaves the button
  // unheld. Neither route produces any event, not even on the button behind.
  EXPECT_FALSE(ui().press(*locked));
  EXPECT_FALSE(locked->held());
  locked->setInteractable(true);
  tap(0, {150, 120});
  EXPECT_EQ(events, (std::vector<std::string>{"locked:down", "locked:up", "locked:click"}));
}

TEST_F(UiTest, ClickNeedsUpOverTheButtonThatWentDown) {
  GameObject* root = canvas();
  Button* a = button(root, "A", {100, 100});
  button(root, "B", {300, 100});
  // A pointer stays tied to the button it went down on. Lifting it over B gives A its up event but
  // no click, and B hears nothing because it never got the down.
  ui().pointerDown(0, {150, 120});
  EXPECT_TRUE(a->held());
  ui().pointerMove(0, {350, 120});
  EXPECT_TRUE(a->held());  // the press follows the pointer, wherever it goes
  ui().pointerUp(0, {350, 120});
  EXPECT_FALSE(a->held());
  EXPECT_EQ(events, (std::vector<std::string>{"A:down", "A:up"}));

  // Sliding off and back on before lifting still clicks.
  events.clear();
  ui().pointerDown(0, {150, 120});
  ui().pointerMove(0, {600, 600});
  // The click test looks at the position of the release alone; the detour to (600, 600) isn't
  // remembered. The release point differs from the press point, which is fine as long as both are
  // on the button.
  ui().pointerUp(0, {160, 110});
  EXPECT_EQ(events, (std::vector<std::string>{"A:down", "A:up", "A:click"}));
}

// Presses are kept per pointer id, so the release of one finger must not end another's hold. A
// button counts as held as long as at least one pointer that went down on it is still down.
TEST_F(UiTest, TwoPointersAtOnce) {
  GameObject* root = canvas();
  Button* throttle = button(root, "Throttle", {1100, 50});
  Button* brake = button(root, "Brake", {50, 50});
  button(root, "Pause", {600, 600});

  ui().pointerDown(1, {1150, 70});
  ui().pointerDown(2, {100, 70});
  EXPECT_TRUE(throttle->held());
  EXPECT_TRUE(brake->held());
  EXPECT_EQ(ui().pointersDown(), 2);
  tap(3, {650, 620});  // a third finger taps Pause meanwhile
  ui().pointerUp(2, {100, 70});
  EXPECT_TRUE(throttle->held());
  EXPECT_FALSE(brake->held());
  ui().pointerMove(1, {1160, 80});
  ui().pointerUp(1, {1160, 80});
  EXPECT_FALSE(throttle->held());
  // Events come in the order in which the pointers act, across buttons. Throttle still clicks
  // after its pointer moved to (1160, 80), as that point is within its 100 x 50 rectangle.
  EXPECT_EQ(events,
            (std::vector<std::string>{"Throttle:down", "Brake:down", "Pause:down", "Pause:up", "Pause:click",
                                      "Brake:up", "Brake:click", "Throttle:up", "Throttle:click"}));

  // Two fingers on one button: held until the last one lifts.
  ui().pointerDown(4, {1150, 70});
  ui().pointerDown(5, {1160, 70});
  ui().pointerUp(4, {1150, 70});
  EXPECT_TRUE(throttle->held());
  ui().pointerUp(5, {1160, 70});
  EXPECT_FALSE(throttle->held());
}

// A button that stops being usable while held loses the press at once and silently: no up and no
// click are sent. Code that pairs down with up must therefore read held() and not rely on an up
// event.
TEST_F(UiTest, HidingOrLockingAHeldButtonForgetsThePress) {
  GameObject* root = canvas();
  Button* brake = button(root, "Brake", {50, 50});
  const struct {
    const char* what;
    std::function<void()> hide, show;
  } ways[] = {
      {"object deactivated", [&] { brake->gameObject().setActive(false); },
       [&] { brake->gameObject().setActive(true); }},
      {"button disabled", [&] { brake->setEnabled(false); }, [&] { brake->setEnabled(true); }},
      {"made non-interactable", [&] { brake->setInteractable(false); },
       [&] { brake->setInteractable(true); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    events.clear();
    ui().pointerDown(0, {100, 70});
    ASSERT_TRUE(brake->held());
    // The state is checked right after the change, with no frame run in between, so the press must
    // be dropped by the change itself or be disregarded by held().
    w.hide();
    EXPECT_FALSE(brake->held());
    w.show();
    ui().pointerUp(0, {100, 70});  // the old press's release reaches it no more
    EXPECT_FALSE(brake->held());
    EXPECT_EQ(events, std::vector<std::string>{"Brake:down"});
  }
}

TEST_F(UiTest, ThrowingHandlerIsLoggedAndThePointerIsReleased) {
  GameObject* root = canvas();
  Button* b = button(root, "ok", {100, 100});
  // Added after the recording listener from the helper, and thrown in the last stage of the tap.
  // The exception must not escape pointerUp, and the pointer must not stay registered as down, or
  // later input would be affected.
  b->onClick().addListener([]() { throw std::runtime_error("no overlay"); });
  tap(0, {150, 120});
  EXPECT_FALSE(b->held());
  EXPECT_EQ(ui().pointersDown(), 0);
  EXPECT_TRUE(engine.log().containsSinceMark("no overlay"));
}

TEST_F(UiTest, ListenerBoundToAComponentIsSkippedOnceItIsGone) {
  // A component local to the test, whose member function is bound together with the object
  // pointer. Such a listener depends on the component's lifetime, unlike the lambdas used
  // elsewhere, which know nothing of their owner.
  struct Counter : Component {
    void bump() { ++count; }
    int count = 0;
  };
  GameObject* root = canvas();
  Button* b = button(root, "Play", {100, 100});
  GameObject* menu = engine.createObject("menu");
  Counter* counter = menu->addComponent<Counter>();
  b->onClick().addListener(counter, &Counter::bump);
  EXPECT_TRUE(ui().click(*b));
  EXPECT_EQ(counter->count, 1);
  engine.destroy(menu);
  // Running a frame lets the destruction take effect. From here on the counter pointer must not be
  // read, so the second click is judged by its return value alone.
  engine.runFrame(1.0 / 60);
  EXPECT_TRUE(ui().click(*b));  // no call into the removed component
}

TEST_F(UiTest, SliderFiresOnlyWhenTheValueChanges) {
  GameObject* root = canvas();
  GameObject* o = element(root, "Musicslider", {100, 100}, {200, 20});
  Slider* slider = o->addComponent<Slider>();
  std::vector<float> fired;
  slider->onValueChanged().addListener([&](float v) { fired.push_back(v); });

  // Steps run in order on one slider with the range 0 to 1, and each compares with the value left
  // before it. Setting 2.0 clamps to 1.0 and fires, but a following 7.0 clamps to the same 1.0 and
  // stays silent. NaN leaves the old value of 0 in place, since it can't be clamped by comparison.
  const struct {
    float set;
    float value;
    std::vector<float> fired;
  } steps[] = {
      {0.5f, 0.5f, {0.5f}},
      {0.5f, 0.5f, {}},
      {2.0f, 1.0f, {1.0f}},
      {7.0f, 1.0f, {}},
      {-1.0f, 0.0f, {0.0f}},
      {0.0f, 0.0f, {}},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.set);
    fired.clear();
    slider->setValue(s.set);
    EXPECT_EQ(slider->value(), s.value);
    EXPECT_EQ(fired, s.fired);
  }
  EXPECT_TRUE(engine.log().containsSinceMark("warning: UI: slider 'Musicslider'"));

  fired.clear();
  // The silent setter changes the value to 0.3 without a call, so the single event that follows
  // comes from the shrinking range, 0.3 clamped to 0.2.
  slider->setValueWithoutNotify(0.3f);
  EXPECT_TRUE(fired.empty());
  slider->setMaxValue(0.2f);  // the range shrinks under the value: it is clamped, and told
  EXPECT_EQ(fired, std::vector<float>{0.2f});
}

// The pointer's x along the 200 unit wide rectangle is mapped to the range 10 to 20. At x = 150
// the fraction is (150 - 100) / 200 = 0.25, which gives 10 + 0.25 x 10 = 12.5.
TEST_F(UiTest, SliderFollowsThePointerAndDrivesItsFill) {
  GameObject* root = canvas();
  GameObject* o = element(root, "soundslider", {100, 100}, {200, 20});
  Slider* slider = o->addComponent<Slider>();
  slider->setMinValue(10);
  slider->setMaxValue(20);
  GameObject* fill = engine.createObject("fill", o);
  RectTransform* fillRect = fill->addComponent<RectTransform>();
  fillRect->stretchToParent();
  // The fill is no raycast target and the slider has no image, so the press has to land on the
  // slider's own rectangle.
  fill->addComponent<Image>()->setRaycastTarget(false);
  slider->setFillRect(fillRect);

  ui().pointerDown(0, {150, 110});
  EXPECT_FLOAT_EQ(slider->value(), 12.5f);
  ui().pointerMove(0, {400, 110});  // past the right end
  EXPECT_FLOAT_EQ(slider->value(), 20);
  // y = 300 is far above the slider, but the drag goes on: a captured pointer keeps steering, and
  // for this slider x alone counts. (250 - 100) / 200 = 0.75 gives 17.5 and a fill 0.75 x 200 =
  // 150 units wide.
  ui().pointerMove(0, {250, 300});
  ui().pointerUp(0, {250, 300});
  EXPECT_FLOAT_EQ(slider->value(), 17.5f);
  EXPECT_FLOAT_EQ(fillRect->rect().size.x, 150);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.75f);
}

TEST_F(UiTest, FillAmountIsClampedOnSet) {
  GameObject* root = canvas();
  Image* meter = element(root, "parkingimage", {0, 0}, {10, 10})->addComponent<Image>();
  const struct {
    float set, expected;
  } cases[] = {{0.3f, 0.3f}, {1.7f, 1}, {-0.5f, 0}, {1, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
  for (const auto& c : cases) {
    meter->setFillAmount(c.set);
    EXPECT_EQ(meter->fillAmount(), c.expected) << c.set;
  }
  EXPECT_TRUE(engine.log().containsSinceMark("warning: UI: image 'parkingimage'"));
}

// The pointer position has to be updated before the handlers are called, because they read it from
// UiSystem. A scripted drag from 500 to 1000 reports its begin at 500, then one drag at 1000 with
// a delta of 500, then the end.
TEST_F(UiTest, DragReportsBeginAndMovesWithThePointerPosition) {
  GameObject* root = canvas();
  DragArea* area = element(root, "touch", {0, 0}, {1280, 720})->addComponent<DragArea>();
  std::vector<std::string> seen;
  // What the game reads in its handlers is the pointer position, not the event.
  area->onBeginDrag().addListener(
      [&](const PointerEvent&) { seen.push_back("begin " + std::to_string(int(ui().pointerPosition().x))); });
  area->onDrag().addListener([&](const PointerEvent& e) {
    seen.push_back("drag " + std::to_string(int(ui().pointerPosition().x)) + " by " +
                   std::to_string(int(e.delta.x)));
  });
  area->onEndDrag().addListener([&](const PointerEvent&) { seen.push_back("end"); });

  EXPECT_TRUE(ui().drag(*area, 500, 1000));
  EXPECT_EQ(seen, (std::vector<std::string>{"begin 500", "drag 1000 by 500", "end"}));
  EXPECT_FALSE(area->dragging());
  EXPECT_EQ(ui().pointersDown(), 0);

  // An inactive area refuses the scripted drag and reports false, so a script can tell that
  // nothing happened.
  area->gameObject().setActive(false);
  EXPECT_FALSE(ui().drag(*area, 500, 1000));
}

TEST_F(UiTest, ScriptPressesFindButtonsByName) {
  GameObject* root = canvas();
  Button* hiddenThrottle = button(root, "Throttle", {1100, 50});
  hiddenThrottle->gameObject().setActive(false);
  Button* throttle = button(root, "Throttle", {1100, 50});
  Button* brake = button(root, "Brake", {50, 50});
  // Whatever lies over it, a scripted press lands on the named control.
  element(root, "cover", {0, 0}, {1280, 720})->addComponent<Image>();

  // Two buttons share the name. The search for active ones passes over the hidden first one, while
  // findElement takes it regardless of its state.
  EXPECT_EQ(ui().findActive<Button>("Throttle"), throttle);
  EXPECT_EQ(ui().findActive<Button>("Missing"), nullptr);
  EXPECT_EQ(ui().findElement("Throttle"), &hiddenThrottle->gameObject());  // active or not

  EXPECT_TRUE(ui().press(*throttle));
  EXPECT_TRUE(ui().press(*brake));
  EXPECT_TRUE(throttle->held());
  // Releasing ends the press on the named control and leaves the other one held. It counts as
  // lifting over the button, so a click follows the up even though the cover lies on top.
  EXPECT_TRUE(ui().release(*brake));
  EXPECT_FALSE(brake->held());
  EXPECT_TRUE(throttle->held());
  EXPECT_FALSE(ui().release(*brake));  // nothing holds it now
  EXPECT_TRUE(ui().click(*brake));
  EXPECT_EQ(events, (std::vector<std::string>{"Throttle:down", "Brake:down", "Brake:up", "Brake:click",
                                              "Brake:down", "Brake:up", "Brake:click"}));
}

TEST_F(UiTest, ElementFieldsAsScriptsReadThem) {
  GameObject* root = canvas();
  GameObject* timer = element(root, "TimerText", {0, 0}, {100, 30});
  timer->addComponent<Text>()->setText("02:34");
  GameObject* meter = element(root, "parkingimage", {0, 0}, {100, 30});
  Image* image = meter->addComponent<Image>();
  image->setFillAmount(0.25f);
  image->setSprite("soundoff");
  image->setEnabled(false);
  Slider* slider = element(root, "Musicslider", {0, 0}, {100, 30})->addComponent<Slider>();
  slider->setValue(0.5f);
  slider->gameObject().setActive(false);

  // Two kinds of "no value" are told apart: a known field that the object's components don't have,
  // such as the fill of a text, yields a JSON null, while an unknown field name yields an empty
  // optional. The numbers 0.25 and 0.5 are exact in binary, so they compare equal after conversion
  // to JSON.
  const struct {
    const GameObject* object;
    const char* field;
    nlohmann::json expected;
  } cases[] = {
      {timer, "text", "02:34"},
      {timer, "enabled", true},
      {timer, "fill", nullptr},
      {meter, "fill", 0.25f},
      {meter, "sprite", "soundoff"},
      {meter, "enabled", false},
      {meter, "active", true},
      {&slider->gameObject(), "value", 0.5f},
      {&slider->gameObject(), "active", false},
      {&slider->gameObject(), "interactable", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(UiSystem::elementField(*c.object, c.field), std::optional<nlohmann::json>(c.expected));
  }
  EXPECT_EQ(UiSystem::elementField(*timer, "colour"), std::nullopt);
}

TEST_F(UiTest, DrawListIsBackToFrontAndOnlyWhatIsShown) {
  // The canvas of higher sort order is created first on purpose, so that drawing in creation order
  // would put "dialog" at the front of the list and fail.
  GameObject* top = canvas(1, "top");
  GameObject* bottom = canvas(0, "bottom");
  element(top, "dialog", {0, 0}, {10, 10})->addComponent<Image>();
  GameObject* hud = element(bottom, "hud", {0, 0}, {10, 10});
  hud->addComponent<Image>();
  // One object with both an image and a text gives two draw items, image first, so that the text
  // lies on its own background.
  hud->addComponent<Text>();
  element(hud, "hudChild", {0, 0}, {10, 10})->addComponent<Image>()->setEnabled(false);
  GameObject* hidden = element(bottom, "hidden", {0, 0}, {10, 10});
  hidden->addComponent<Image>();
  hidden->setActive(false);

  std::vector<std::string> drawn;
  for (const UiDrawItem& item : ui().drawList())
    drawn.push_back(item.object->name() + (item.image ? ":image" : ":text"));
  EXPECT_EQ(drawn, (std::vector<std::string>{"hud:image", "hud:text", "dialog:image"}));
}

TEST_F(UiTest, DestroyedCanvasLeavesTheList) {
  GameObject* overlay = canvas(0, "PauseMenu");
  canvas(0, "HudMenu");
  engine.destroy(overlay);
  // The frame completes the removal; afterwards the list must hold no pointer to the destroyed
  // canvas.
  engine.runFrame(1.0 / 60);
  ASSERT_EQ(ui().canvases().size(), 1u);
  EXPECT_EQ(ui().canvases().front()->gameObject().name(), "HudMenu");
}

TEST_F(UiTest, KeysReachOnlyWhatAPointerCouldPress) {
  GameObject* hud = canvas(0, "Hud");
  Button* pause = button(hud, "Pause", {1100, 600});
  Button* hidden = button(hud, "Hidden", {0, 0});
  hidden->gameObject().setActive(false);
  Button* locked = button(hud, "Locked", {200, 0});
  locked->setInteractable(false);
  Button* open = button(hud, "Open", {400, 0});
  EXPECT_TRUE(ui().pointerCouldPress(*pause));
  EXPECT_FALSE(ui().pointerCouldPress(*hidden));
  EXPECT_FALSE(ui().pointerCouldPress(*locked));
  // An overlay's full-screen panel lies over the HUD: nothing of it can be pressed.
  GameObject* overlay = canvas(10, "PauseMenu");
  element(overlay, "Dim", {0, 0}, {1280, 720})->addComponent<Image>();
  Button* resume = button(overlay, "Resume", {600, 300});
  EXPECT_FALSE(ui().pointerCouldPress(*pause));
  EXPECT_FALSE(ui().pointerCouldPress(*open));
  // An active, interactable button that is covered isn't found here, unlike with findActive, which
  // ignores what lies over it.
  EXPECT_EQ(ui().findPressable<Button>("Pause"), nullptr);
  EXPECT_EQ(ui().findPressable<Button>("Resume"), resume);
  // On its way out (destroyed this frame) it can no longer be pressed, and what it covered can.
  engine.destroy(overlay);
  EXPECT_FALSE(ui().pointerCouldPress(*resume));
  EXPECT_EQ(ui().findPressable<Button>("Pause"), pause);
}

TEST_F(UiTest, FocusMovesBetweenTheTopmostOverlaysButtonsOnly) {
  GameObject* hud = canvas(0, "Hud");
  button(hud, "Pause", {1100, 600});
  GameObject* menu = canvas(10, "Menu");
  // The panel spans (300, 100) to (1000, 600) and doesn't touch Pause at (1100, 600). Pause is
  // thus left out of the candidates because it belongs to a lower canvas, not because it is
  // covered.
  element(menu, "Panel", {300, 100}, {700, 500})->addComponent<Image>();
  // A column of three, with Back to the left of the middle one.
  Button* play = button(menu, "Play", {600, 450});
  Button* garage = button(menu, "Garage", {600, 300});
  Button* exit = button(menu, "Exit", {600, 150});
  Button* back = button(menu, "Back", {350, 310});
  Button* hidden = button(menu, "Hidden", {600, 220});
  hidden->gameObject().setActive(false);
  EXPECT_EQ(ui().focusCandidates(), (std::vector<Selectable*>{play, garage, exit, back}));
  EXPECT_EQ(ui().focused(), nullptr);
  struct Step {
    UiSystem::FocusMove move;
    Button* expected;
  };
  using M = UiSystem::FocusMove;
  // The first move focuses the preferred one; the hidden button is skipped; an edge keeps the focus.
  ui().moveFocus(M::Down, "Garage");
  EXPECT_EQ(ui().focused(), garage);
  // Moves go by position: Exit lies below Garage, with the hidden button between them, and Back
  // lies to its left. The second Down and the second Up find nothing further and stay where they
  // are.
  for (const Step& s : {Step{M::Down, exit}, Step{M::Down, exit}, Step{M::Up, garage}, Step{M::Left, back},
                        Step{M::Right, garage}, Step{M::Up, play}, Step{M::Up, play}}) {
    ui().moveFocus(s.move);
    EXPECT_EQ(ui().focused(), s.expected) << s.expected->gameObject().name();
  }
  EXPECT_TRUE(ui().clickFocused());
  EXPECT_EQ(events, (std::vector<std::string>{"Play:down", "Play:up", "Play:click"}));
  // A pointer takes over: the focus goes until the next move.
  ui().clearFocus();
  EXPECT_EQ(ui().focused(), nullptr);
  EXPECT_FALSE(ui().clickFocused());
  // With the menu gone the focus moves to what is topmost now.
  ui().moveFocus(M::Down);
  // No frame is run after the destruction: the focus must already read as null, so that no caller
  // gets a control that is on its way out.
  engine.destroy(menu);
  EXPECT_EQ(ui().focused(), nullptr);
  ui().moveFocus(M::Down);
  ASSERT_NE(ui().focused(), nullptr);
  EXPECT_EQ(ui().focused()->gameObject().name(), "Pause");
}

// Left and Right change a focused slider's value instead of moving the focus, while Up and Down
// still navigate. Two steps left from 1 arrive at 0.8, that is 0.1 each on the 0 to 1 range,
// compared with a tolerance because 0.1 isn't exact in binary.
TEST_F(UiTest, AFocusedSliderStepsWithLeftAndRightAndIsNotClicked) {
  GameObject* menu = canvas(0, "Menu");
  GameObject* o = element(menu, "soundslider", {400, 300}, {400, 40});
  o->addComponent<Image>();
  auto* slider = o->addComponent<Slider>();
  slider->setValue(1);
  button(menu, "Play", {400, 100});
  // With nothing focused, the first move places the focus on the named control, whatever the
  // direction, and isn't a step yet.
  ui().moveFocus(UiSystem::FocusMove::Up, "soundslider");
  ASSERT_EQ(ui().focused(), slider);
  ui().moveFocus(UiSystem::FocusMove::Left);
  ui().moveFocus(UiSystem::FocusMove::Left);
  EXPECT_NEAR(slider->value(), 0.8f, 1e-5);
  EXPECT_FALSE(ui().clickFocused());
  EXPECT_NEAR(slider->value(), 0.8f, 1e-5);
  ui().moveFocus(UiSystem::FocusMove::Down);
  EXPECT_EQ(ui().focused()->gameObject().name(), "Play");
}

}  // namespace
}  // namespace fm
