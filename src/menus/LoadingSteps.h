// The loading steps that lead into the pause and result overlays: the loading overlay shows, an
// interstitial is requested after 1 s, and 3 s later the loading overlay gives way to the overlay.
// Gameplay objects wait in game time; the pause menu, which runs at time scale 0.1, in real time.
//
//   co_await showThroughLoading(engine(), OverlayNames::LevelFailMenuResource, LoadingClock::Scaled);
#pragma once

#include "platform/core/Sequence.h"

namespace fm {

class Engine;

enum class LoadingClock { Scaled, Real };

// Seconds from the loading overlay to the interstitial request, and from there to the end.
inline constexpr double kLoadingBeforeAd = 1.0;
inline constexpr double kLoadingAfterAd = 3.0;

Sequence showThroughLoading(Engine& engine, const char* overlayResource, LoadingClock clock);

}  // namespace fm
