/*
 * Activates the one object it refers to when it starts; without a reference it logs a warning and
 * changes nothing.
 */
#include "passengers/activateobject.h"

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace fm {

void activateobject::start() {
  if (!enviornment) {
    engine().log().warning("ACTIVATEOBJECT: \"" + gameObject().name() + "\" has nothing to switch on");
    return;
  }
  enviornment->setActive(true);
}

void activateobject::describe(FieldList& fields) const {
  fields.add("enviornment", enviornment);
}

}  // namespace fm
