/*
 * Turns the quality tier kept as text in the settings store into the values the view is drawn
 * with, and suggests a tier for a machine that has none. No tier is cached: the getters read the
 * settings again, so a setTier shows at the next call. The suggestion stores nothing; defaultFor
 * only weighs a renderer name and a thread count such as rasteriserThreads gives.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <thread>

#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace fm {

RenderQuality& RenderQuality::of(Engine& engine) {
  if (auto* q = engine.service<RenderQuality>()) return *q;
  return engine.addService(std::make_unique<RenderQuality>(engine));
}

std::optional<QualityTier> RenderQuality::storedTier() const {
  return parse(engine_.settings().getString(kTierKey));
}

void RenderQuality::setTier(QualityTier tier) {
  engine_.settings().setString(kTierKey, name(tier));
}

namespace {

// What each tier draws (the table in the header), in QualityTier's order.
struct TierLook {
  ShadowMode shadows;
  float detailPixels;
  float minimumObjectPixels;
  float renderScale;
};
constexpr TierLook kLooks[] = {
    {ShadowMode::Map, 5, 0, 1},
    {ShadowMode::Blobs, 10, RenderQuality::kMediumMinimumObjectPixels, RenderQuality::kMediumRenderScale},
    {ShadowMode::None, 30, RenderQuality::kLowMinimumObjectPixels, RenderQuality::kLowRenderScale},
};

const TierLook& look(QualityTier tier) {
  // The tier's number is the row, unchecked: a new tier needs its row in kLooks at the same
  // position.
  return kLooks[static_cast<std::size_t>(tier)];
}

}  // namespace

ShadowMode RenderQuality::shadows() const {
  return look(tier()).shadows;
}

float RenderQuality::detailPixels() const {
  return look(tier()).detailPixels;
}

float RenderQuality::minimumObjectPixels() const {
  return look(tier()).minimumObjectPixels;
}

float RenderQuality::renderScale() const {
  const float stored = engine_.settings().getFloat(kRenderScaleKey);
  // Anything outside the range, 0 and NaN included, counts as no override.
  if (stored >= kMinRenderScale && stored <= 1) return stored;
  return look(tier()).renderScale;
}

void RenderQuality::setRenderScale(float scale) {
  // 0 skips the clamp, which would raise it to 0.25 and make it an override; 0.1 is stored as 0.25
  // and 2 as 1.
  engine_.settings().setFloat(kRenderScaleKey, scale == 0 ? 0.0f : std::clamp(scale, kMinRenderScale, 1.0f));
}

bool RenderQuality::isSoftwareRasteriser(std::string_view rendererName) {
  std::string lower(rendererName);
  // tolower is undefined for most negative values, so each char goes in as unsigned.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("llvmpipe") != std::string::npos || lower.find("softpipe") != std::string::npos ||
         lower.find("swrast") != std::string::npos || lower.find("software") != std::string::npos;
}

QualityTier RenderQuality::defaultFor(std::string_view rendererName, unsigned threads) {
  if (!isSoftwareRasteriser(rendererName) || threads >= 6) return QualityTier::High;
  return threads >= 2 ? QualityTier::Medium : QualityTier::Low;
}

unsigned RenderQuality::rasteriserThreads() {
  if (const char* lp = std::getenv("LP_NUM_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(lp, &end, 10);
    // The whole text must be a number: "4x", an empty value or -1 falls through to the cores,
    // while 0 counts as one thread.
    if (end != lp && *end == '\0' && n >= 0) return static_cast<unsigned>(std::max(1L, n));
  }
  return threadsToAskFor(std::thread::hardware_concurrency());
}

unsigned RenderQuality::threadsToAskFor(unsigned cores) {
  // 8 cores give 7 and 7 give 7; 0, which hardware_concurrency returns when it cannot tell, gives
  // 1.
  return cores >= kCoresToLeaveOneFree ? cores - 1 : std::max(1u, cores);
}

const char* RenderQuality::name(QualityTier tier) {
  switch (tier) {
    case QualityTier::High:
      return "high";
    case QualityTier::Medium:
      return "medium";
    case QualityTier::Low:
      break;
  }
  return "low";
}

std::optional<QualityTier> RenderQuality::parse(std::string_view text) {
  for (QualityTier t : {QualityTier::High, QualityTier::Medium, QualityTier::Low})
    if (text == name(t)) return t;
  return std::nullopt;
}

}  // namespace fm
