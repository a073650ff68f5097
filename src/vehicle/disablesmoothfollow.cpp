/*
 * Holds the fixed view in lateUpdate and, once the shared flag is clear, enables the chase
 * component and disables itself.
 */
#include "vehicle/disablesmoothfollow.h"

#include "platform/physics/Rigidbody.h"
#include "state/constants.h"
#include "vehicle/SmooothFollow.h"

namespace fm {

void disablesmoothfollow::lateUpdate() {
  if (!constants::triggerenter) {
    if (auto* chase = getComponent<SmooothFollow>()) chase->setEnabled(true);
    setEnabled(false);
  }
  if (!target) return;
  const Rigidbody* body = target->getComponent<Rigidbody>();
  // The handover test above has already run, so the switch comes at the next lateUpdate after the
  // speed passes the limit.
  if (body && glm::length(body->velocity()) > kDriveOffSpeed) constants::triggerenter = false;
  if (point) transform().setPosition(point->transform().position());
  transform().lookAt(target->transform().position());
}

void disablesmoothfollow::describe(FieldList& fields) const {
  fields.add("point", point);
  fields.add("target", target);
}

}  // namespace fm
