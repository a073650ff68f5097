// The play-script hooks of the gameplay scenes: installed by either scene, and `autopilot on|off`
// switches whichever autopilot the vehicle carries.
#include "content/GameplayScriptHooks.h"

#include <gtest/gtest.h>

#include "content/city/CityAutopilot.h"
#include "content/city/CityScene.h"
#include "content/offroad/OffroadAutopilot.h"
#include "content/offroad/OffroadScene.h"
#include "platform/core/Engine.h"

namespace fm {
namespace {

TEST(GameplayScriptHooksTest, EitherSceneInstallsTheHooksOnce) {
  for (auto registerScene : {&registerCityScene, &registerOffroadScene}) {
    // A fresh engine for each scene, so hooks left by the first registration cannot satisfy the
    // check for the second.
    Engine engine;
    registerScene(engine);
    ScriptHooks* installed = engine.service<ScriptHooks>();
    EXPECT_NE(dynamic_cast<GameplayScriptHooks*>(installed), nullptr);
    // The scene has already installed the hooks, so this repeat call must leave the same object in
    // place; the pointer held from before is compared with the service found now.
    installGameplayScriptHooks(engine);
    EXPECT_EQ(engine.service<ScriptHooks>(), installed);
  }
}

TEST(GameplayScriptHooksTest, AutopilotSwitchesTheCityAndTheOffroadAutopilotAlike) {
  Engine engine;
  installGameplayScriptHooks(engine);
  auto& hooks = dynamic_cast<GameplayScriptHooks&>(*engine.service<ScriptHooks>());
  GameObject* vehicle = engine.createObject("vehicle");
  vehicle->setTag("Player");
  // One vehicle carries both autopilots, so a single call has to switch both.
  Component* city = vehicle->addComponent<CityAutopilot>();
  Component* offroad = vehicle->addComponent<OffroadAutopilot>();
  std::string error;
  // On, then off: a call that changed nothing would fail one of the two passes, whatever state the
  // components start in.
  for (const bool on : {true, false}) {
    ASSERT_TRUE(hooks.autopilot(on, error)) << error;
    EXPECT_EQ(hooks.autopilotOn(), on);
    EXPECT_EQ(city->enabled(), on);
    EXPECT_EQ(offroad->enabled(), on);
  }
}

}  // namespace
}  // namespace fm
