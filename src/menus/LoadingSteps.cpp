/*
 * Runs the timed hand-over from the loading overlay to another one as a coroutine. The engine and
 * the text behind overlayResource must outlive both waits, because the sequence keeps only a
 * reference and a pointer.
 */
#include "menus/LoadingSteps.h"

#include "menus/OverlayNames.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"

namespace fm {

Sequence showThroughLoading(Engine& engine, const char* overlayResource, LoadingClock clock) {
  auto wait = [clock](double seconds) {
    return clock == LoadingClock::Scaled ? waitSeconds(seconds) : waitRealSeconds(seconds);
  };
  engine.instantiate(OverlayNames::LoadingResource);
  co_await wait(kLoadingBeforeAd);
  engine.ads().showInterstitial();
  co_await wait(kLoadingAfterAd);
  OverlayNames::destroyOverlay(engine, OverlayNames::LoadingTag);
  engine.instantiate(overlayResource);
}

}  // namespace fm
