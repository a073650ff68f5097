#include "content/vehicles/OrbitCameraRig.h"

#include "content/overlays/OverlayLook.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/CameraClearance.h"
#include "vehicle/CameraViews.h"
#include "vehicle/OrbitDrag.h"
#include "vehicle/OrbitSwitch.h"
#include "vehicle/SmooothFollow.h"
#include "vehicle/um_VehicleCamera.h"

namespace fm::OrbitCameraRig {

namespace {

constexpr float kMaxHeight = 12;  // metres over the vehicle
// The drag area: the middle of the canvas between the steering buttons (which end 350 units from
// either side) and from above the pedals (200) to below the timer and meter (160 from the top).
constexpr glm::vec2 kDragMin{370, 200};
constexpr glm::vec2 kDragMax{910, 560};

}  // namespace

std::vector<CamConfig> standardViews(float chaseDistance, float chaseHeight) {
  CamConfig near{chaseDistance, chaseHeight, 0, 0, {0, 0, 0}};
  CamConfig far{chaseDistance * 1.7f, chaseHeight * 1.5f, 0, 0, {0, 0, 0}};
  CamConfig high{chaseDistance * 0.9f, chaseHeight * 2.6f, 0, 0, {0, 0, 0}};
  return {near, far, high};
}

void build(Engine& e, GameObject& camera, SmooothFollow& chase, GameObject& vehicle, GameObject& hud,
           std::vector<CamConfig> views) {
  vehicle.addComponent<CameraViews>()->CamViews = std::move(views);
  GameObject* pivot = e.createObject("pivot", &camera);
  auto* orbit = camera.addComponent<um_VehicleCamera>();
  orbit->target = &vehicle;
  orbit->pivot = pivot;
  orbit->MaxHeight = kMaxHeight;
  orbit->setEnabled(false);

  // First under the other HUD elements, so that any of them takes the pointer before it.
  GameObject* drag = e.createObject("ResetPosition", &hud);
  drag->transform().setSiblingIndex(0);
  auto* dragRect = drag->addComponent<RectTransform>();
  dragRect->setAnchors({0, 0}, {0, 0});
  dragRect->setPivot({0, 0});
  dragRect->setAnchoredPosition(kDragMin);
  dragRect->setSizeDelta(kDragMax - kDragMin);
  auto* dragImage = drag->addComponent<Image>();
  dragImage->setColor({1, 1, 1, 0});  // invisible: the view itself is what the player touches
  drag->addComponent<DragArea>();
  drag->addComponent<OrbitDrag>()->orbit = orbit;

  auto* viewSwitch = camera.addComponent<OrbitSwitch>();
  viewSwitch->chase = &chase;
  viewSwitch->orbit = orbit;
  viewSwitch->dragArea = drag;

  GameObject* button = e.createObject("ChangeCameraView", &hud);
  auto* r = button->addComponent<RectTransform>();
  r->setAnchors({1, 1}, {1, 1});
  r->setPivot({1, 1});
  r->setSizeDelta({72, 72});
  r->setAnchoredPosition({-212, -28});
  // A camera on a dark disc, like the sound switch beside it.
  auto* image = button->addComponent<Image>();
  image->setSprite("circle");
  image->setColor({0.05f, 0.06f, 0.09f, 0.5f});
  OverlayLook::icon(e, *button, "CameraIcon", "icon_camera", {0.5f, 0.5f}, {44, 44});
  button->addComponent<Button>()->onClick().addListener(viewSwitch, &OrbitSwitch::ChangeCameraView);

  // Last on the camera, so that it runs after every follower has placed it.
  camera.addComponent<CameraClearance>()->target = &vehicle;
}

}  // namespace fm::OrbitCameraRig
