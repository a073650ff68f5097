/*
 * Hands the component to its engine's RenderWorld on waking, and lists its switch and dimensions
 * as named fields.
 */
#include "platform/render/ShadowBlob.h"

#include "platform/render/RenderWorld.h"

namespace fm {

void ShadowBlob::awake() {
  RenderWorld::of(engine()).add(this);
}

void ShadowBlob::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("radius", radius);
  fields.add("depth", depth);
  fields.add("reach", reach);
}

}  // namespace fm
