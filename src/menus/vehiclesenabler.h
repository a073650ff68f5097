// The garage display of the menu scene: the city set `rickshawmenu` and the offroad set
// `qingchimenu` (child k of each is the display model of variant k), the garage camera `cam` that
// glides to the selected variant, and the main menu's own camera and street vehicle.
//
// Each frame, for each set that is shown (city first), the camera closes the fraction
// 2 * frame time of the way to that set's point for `constants.currentplayer` and looks at its look-at
// point. A drag turns the selected model about its local Z axis (the models stand with Z up) at
// pointer x * 0.1 degrees per second when the pointer is right of where the drag began, else at
// pointer x * -0.3: the rate follows the pointer's absolute position, not how far it moved.
//
// Other menu components reach it only through `instance`.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace fm {

class vehiclesenabler : public Component {
 public:
  // The garage display of the current scene; reads null once its object is gone.
  static inline Handle<vehiclesenabler> instance;

  Handle<GameObject> rickshawmenu;
  Handle<GameObject> qingchimenu;
  Handle<GameObject> mainmenurickshaw;
  Handle<GameObject> menucamera;
  Handle<GameObject> cam;
  std::vector<Handle<GameObject>> points;             // city camera positions, by variant
  std::vector<Handle<GameObject>> lookatpoints;       // city look-at points, by variant
  std::vector<Handle<GameObject>> otherpoints;        // offroad camera positions
  std::vector<Handle<GameObject>> otherlookatpoints;  // offroad look-at points

  void enableRickshaw();
  void enableQingchi();
  void DisableAll();
  void enableMainMenu();
  void disablemainmenu();
  void EnableCamera();
  void BeganDrag();
  void RotatePlayer();

  void awake() override;
  void update() override;
  void describe(FieldList& fields) const override;

 private:
  void glide(const std::vector<Handle<GameObject>>& positions, const std::vector<Handle<GameObject>>& targets);
  void turnSelected(GameObject& set, float degrees);

  float touch = 0;  // pointer x (pixels) where the current drag began
};

}  // namespace fm
