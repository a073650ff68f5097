// A singleton the menu scene carries: other code may reach it through Instance. It has no behaviour.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class MenuHandler : public Component {
 public:
  // The live handler, set when it is created; reads null once its object is gone.
  static inline Handle<MenuHandler> Instance;

  void awake() override;
};

}  // namespace fm
