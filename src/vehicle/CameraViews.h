// The orbit camera's views of one vehicle, in the order its view button cycles them.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "vehicle/CamConfig.h"

namespace fm {

class CameraViews : public Component {
 public:
  std::vector<CamConfig> CamViews;

  void describe(FieldList& fields) const override;
};

}  // namespace fm
