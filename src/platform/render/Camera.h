// A camera: draws the scene from its object's pose into a rectangle of the screen, or into a
// render-target texture (the minimap's overhead view). Cameras draw in ascending depth; a camera
// drawing after another over the same pixels clears as its clear mode says.
//
// Viewport coordinates: x, y in 0..1 across the camera's own rectangle (0,0 lower left) and z the
// distance in metres in front of the camera along its forward axis (negative behind it). Screen
// coordinates are pixels, origin at the lower-left corner of the screen. The mapping is the same
// headless and in the window: the screen is UiSystem::screenSize (1280 x 720 headless).
#pragma once

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace fm {

enum class CameraClear {
  Sky,         // the sky gradient of RenderSettings
  SolidColor,  // backgroundColor
  DepthOnly,   // keeps what earlier cameras drew, draws over it
};

// Fractions of the screen (or target texture): x, y of the lower-left corner, width, height.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
  bool operator==(const ViewportRect&) const = default;
};

class Camera : public Component {
 public:
  // Vertical field of view in degrees. Usually 60.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = glm::clamp(degrees, 1.0f, 179.0f); }
  float nearClip() const { return near_; }
  void setNearClip(float metres) { near_ = metres > 0.001f ? metres : 0.001f; }
  float farClip() const { return far_; }
  void setFarClip(float metres) { far_ = metres; }
  // Orthographic cameras look straight along forward; orthographicSize is half the view height, m.
  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool on) { orthographic_ = on; }
  float orthographicSize() const { return orthoSize_; }
  void setOrthographicSize(float halfHeight) { orthoSize_ = halfHeight > 0.001f ? halfHeight : 0.001f; }

  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }
  ViewportRect rect() const { return rect_; }
  // Clamped into the screen.
  void setRect(const ViewportRect& r);
  CameraClear clear() const { return clear_; }
  void setClear(CameraClear c) { clear_ = c; }
  glm::vec4 backgroundColor() const { return background_; }
  void setBackgroundColor(const glm::vec4& c) { background_ = c; }
  // Objects whose bounding sphere spans fewer pixels across than this in the camera's picture are
  // not drawn by it. The default leaves out only what is smaller than a pixel or two; an overhead
  // map can skip what its markers cover.
  float minimumObjectPixels() const { return minimumObjectPixels_; }
  void setMinimumObjectPixels(float pixels) { minimumObjectPixels_ = std::max(pixels, 0.0f); }
  // The most pixels a coarser level of detail may stray by in this camera's picture, whatever the
  // quality tier allows (0: the tier's). An overhead map keeps the ground fine enough that the
  // tracks and yards laid over it stay on top.
  float maximumDetailPixels() const { return maximumDetailPixels_; }
  void setMaximumDetailPixels(float pixels) { maximumDetailPixels_ = std::max(pixels, 0.0f); }
  // Metres of this camera's view that get shadows when it is the one they are fitted to (0: the
  // renderer's own, 25 m). A scene built at another scale (the menu's street is a tenth of life
  // size) sets its own, so that its shadow map covers what it shows and not ten times more.
  float shadowDistance() const { return shadowDistance_; }
  void setShadowDistance(float metres) { shadowDistance_ = std::max(metres, 0.0f); }
  // Null: the camera draws on the screen.
  const TexturePtr& targetTexture() const { return target_; }
  void setTargetTexture(TexturePtr t) { target_ = std::move(t); }

  // The camera's drawing area in pixels (its part of the screen or of the target texture).
  glm::vec2 pixelSize() const;
  float aspect() const;

  // World -> camera axes (x right, y up, z forward); the camera's scale is ignored.
  glm::mat4 viewMatrix() const;
  // Camera axes -> clip space with OpenGL's depth range (-1..1): the only place the left-handed
  // engine axes meet OpenGL's convention.
  glm::mat4 projectionMatrix() const;

  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  // x, y viewport fractions, z metres in front of the camera.
  glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
  // Origin and unit direction of the ray through a viewport point.
  void viewportPointToRay(const glm::vec2& viewport, glm::vec3& origin, glm::vec3& direction) const;

  // The camera the player sees the world through: the first active camera tagged "MainCamera",
  // else the deepest active camera drawing on the whole screen; null when there is none.
  static Camera* main(Engine& engine);

  void awake() override;
  void describe(FieldList& fields) const override;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  float orthoSize_ = 5;
  float depth_ = 0;
  float minimumObjectPixels_ = 1.5f;
  float maximumDetailPixels_ = 0;
  float shadowDistance_ = 0;
  ViewportRect rect_;
  CameraClear clear_ = CameraClear::Sky;
  glm::vec4 background_{0.19f, 0.30f, 0.47f, 1};
  TexturePtr target_;
  bool orthographic_ = false;
  // The view as last worked out, for the transform's hierarchy stamp it holds for (0: never): the
  // corner map projects every icon through it each frame.
  mutable glm::mat4 view_{1};
  mutable std::uint64_t viewStamp_ = 0;
};

}  // namespace fm
