/*
 * Copies the target's local position every frame; with no target set, the object stays put.
 */
#include "passengers/IKScript.h"

namespace fm {

void IKScript::update() {
  if (point) transform().setLocalPosition(point->transform().localPosition());
}

void IKScript::describe(FieldList& fields) const {
  fields.add("point", point);
}

}  // namespace fm
