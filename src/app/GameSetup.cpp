/*
 * Maps the parsed options onto an EngineConfig, builds the engine from it, registers the content,
 * and then applies the render choices, which need a live engine.
 */
#include "app/GameSetup.h"

#include <chrono>

#include "content/Content.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderQuality.h"

namespace fm {

std::unique_ptr<Engine> createGameEngine(const AppOptions& options) {
  EngineConfig config;
  // A throwaway store leaves dataDir at its default, and no directory is resolved.
  if (!options.throwawayStore) config.dataDir = resolveDataDir(options);
  config.seed = options.seed ? *options.seed
                             : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  config.logToConsole = options.log;
  config.logLevel = options.logLevel;
  auto engine = std::make_unique<Engine>(config);
  registerContent(*engine);
  // A tier name that parse does not accept is skipped without a message.
  if (options.quality)
    if (const auto tier = RenderQuality::parse(*options.quality)) RenderQuality::of(*engine).setTier(*tier);
  if (options.renderScale) RenderQuality::of(*engine).setRenderScale(*options.renderScale);
  return engine;
}

}  // namespace fm
