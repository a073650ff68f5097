/*
 * Reports how many views a vehicle has, not their settings.
 */
#include "vehicle/CameraViews.h"

namespace fm {

void CameraViews::describe(FieldList& fields) const {
  fields.add("CamViews", CamViews.size());
}

}  // namespace fm
