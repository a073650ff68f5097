// The root of a UI tree: every UI element under an object carrying a Canvas is drawn on it and can
// take the pointer. Overlays ("Loading", "PauseMenu") are roots carrying their own Canvas.
//
// Root canvases draw in ascending sort order; among equal sort orders the later created is drawn on
// top. A Canvas below another Canvas is only a group of its parent's tree: its sort order is not used.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class Canvas : public Component {
 public:
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order) { sortOrder_ = order; }
  // True when no parent object carries a Canvas.
  bool isRoot() const;

  void awake() override;
  void onDestroy() override;
  void describe(FieldList& fields) const override;

 private:
  int sortOrder_ = 0;
};

}  // namespace fm
