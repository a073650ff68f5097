// Copies the held state of an on-screen reverse button into constants::reverse, for the chase
// camera's front view: the scene binds Reversepressed to the button's press and Reverseunpressed
// to its release. Nothing at start, nothing per frame.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class inputcontrols : public Component {
 public:
  void Reversepressed();
  void Reverseunpressed();
};

}  // namespace fm
