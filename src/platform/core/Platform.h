// What the target the game was built for can do, for the few engine places that must choose: the
// desktop runs load work on threads; the browser build has none (a std::thread throws there and
// std::async never runs its task), so the same work runs on the calling thread.
#pragma once

namespace fm {

#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowserBuild = true;
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kBrowserBuild = false;
inline constexpr bool kHasThreads = true;
#endif

}  // namespace fm
