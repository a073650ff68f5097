/*
 * Applies one constant turn per update, with no frame time in it.
 */
#include "vehicle/rickshawtyresrot.h"

namespace fm {

void rickshawtyresrot::update() {
  transform().rotate({kDegreesPerFrame, 0, 0}, Space::Self);
}

}  // namespace fm
