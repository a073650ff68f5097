// A list of handlers called when a UI control fires (a click, a value change, a drag).
//
//   button->onClick().addListener(menu, &MainMenu::Play);  // skipped once `menu` is destroyed
//   slider->onValueChanged().addListener([](float v) { ... });
//
// Handlers run in the order they were added. The list is copied before a call, so a handler may add
// or remove handlers (they take effect from the next call) or destroy the control.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace fm {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void addListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  // A method of a component (or any handle target) with no arguments: game handlers such as
  // "Play" or "Music" take none. The call is skipped once the target is gone.
  template <class T>
  requires std::is_base_of_v<Trackable, T>
  void addListener(T* target, void (T::*method)()) {
    Handle<T> h(target);
    listeners_.push_back([h, method](Args...) {
      if (T* t = h.get()) (t->*method)();
    });
  }
  // A method that takes the event's arguments.
  template <class T>
  requires(std::is_base_of_v<Trackable, T> &&
           sizeof...(Args) > 0) void addListener(T* target, void (T::*method)(Args...)) {
    Handle<T> h(target);
    listeners_.push_back([h, method](Args... args) {
      if (T* t = h.get()) (t->*method)(args...);
    });
  }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void invoke(Args... args) const {
    const std::vector<Listener> copy = listeners_;
    for (const Listener& l : copy) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace fm
