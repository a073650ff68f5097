/*
 * Reports a text's enabled flag, string and font size as fields.
 */
#include "platform/ui/Text.h"

namespace fm {

void Text::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("text", text_);
  fields.add("fontSize", fontSize_);
}

}  // namespace fm
