// The mode selection overlay "Menu/ModeSelection" (tag "ModeMenu"): city mode with the
// auto-rickshaw, offroad mode with the motorcycle rickshaw, or Back to the main menu. The choice is
// saved as "Mode" (1 city, 2 offroad) and opens that mode's vehicle selection and garage set.
#pragma once

#include "platform/core/Component.h"

namespace fm {

class modeselection : public Component {
 public:
  void CityMode();
  void OffroadMode();
  void Back();

  void start() override;
  void describe(FieldList& fields) const override;

 private:
  Handle<GameObject> buttonsound;
};

}  // namespace fm
