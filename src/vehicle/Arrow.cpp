#include "vehicle/Arrow.h"

#include "platform/core/Engine.h"
#include "state/constants.h"

namespace fm {

void Arrow::update() {
  // The look comes first: a new objective is followed from the frame after it was chosen.
  if (target) transform().lookAt(target->transform().position());
  const char* tag = constants::pickinstantiated   ? "person1"
                    : constants::dropinstantiated ? "droppoint"
                                                  : nullptr;
  if (!tag) return;
  GameObject* objective = engine().findWithTag(tag);
  // An objective on its way out (a passenger who has left) is no objective.
  if (objective && !objective->destroyed()) target = objective;
}

void Arrow::describe(FieldList& fields) const {
  fields.add("target", target);
}

}  // namespace fm
