// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence walk() {
//     animator->setBool("walk", true);
//     co_await waitSeconds(3.3f);      // scaled game time; never ends at time scale 0
//     co_await waitRealSeconds(1.0f);  // unscaled, for overlays that run while the game is paused
//     co_await nextFrame();
//   }
//
// A Sequence does nothing until a component starts it (Component::startSequence); it then runs at
// once up to its first wait. A wait ends on the first frame on which its time has passed, so a wait
// of 0.0001 s ends on the next frame. Sequences end with their component or object and when the
// object is deactivated; disabling the component does not stop them. After every co_await, work
// with what your handles say now: the world may have changed.
#pragma once

// libc++ 13 (the browser build's) has the coroutine types only under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace fm::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace fm::coro
#else
#include <experimental/coroutine>
namespace fm::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace fm::coro
#endif
#include <cstdint>
#include <exception>
#include <utility>

namespace fm {

class SequenceScheduler;

struct SequenceWait {
  enum class Kind { None, Scaled, Real, NextFrame, Child } kind = Kind::None;
  double until = 0;         // Scaled / Real: the engine time at which the wait ends
  std::uint64_t frame = 0;  // NextFrame: the frame that started it
  std::uint64_t child = 0;  // Child: the id of the sequence being awaited
};

class Sequence {
 public:
  struct promise_type {
    Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    SequenceScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    SequenceWait wait;
    std::exception_ptr error;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  bool valid() const { return bool(handle_); }
  Handle release() { return std::exchange(handle_, {}); }


 private:
  Handle handle_;
};

// `co_await otherSequence()` runs the other sequence under the same owner and resumes when it ends.
struct SequenceChildAwaiter {
  Sequence child;
  bool await_ready() const noexcept { return !child.valid(); }
  bool await_suspend(Sequence::Handle parent);
  void await_resume() const noexcept {}
};
inline SequenceChildAwaiter operator co_await(Sequence&& child) { return SequenceChildAwaiter{std::move(child)}; }

struct TimeWait {
  SequenceWait::Kind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time.
inline TimeWait waitSeconds(double seconds) { return {SequenceWait::Kind::Scaled, seconds}; }
// Waits `seconds` of real time, unaffected by the time scale.
inline TimeWait waitRealSeconds(double seconds) { return {SequenceWait::Kind::Real, seconds}; }
// Waits until the next frame's sequence step.
inline TimeWait nextFrame() { return {SequenceWait::Kind::NextFrame, 0}; }

}  // namespace fm
