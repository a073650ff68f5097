/*
 * Two button handlers set and clear one shared flag, keeping no state themselves.
 */
#include "vehicle/inputcontrols.h"

#include "state/constants.h"

namespace fm {

void inputcontrols::Reversepressed() {
  constants::reverse = true;
}

void inputcontrols::Reverseunpressed() {
  constants::reverse = false;
}

}  // namespace fm
