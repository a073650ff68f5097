/*
 * Turns a camera's settings and its object's transform into view and projection matrices, and
 * converts points between world, viewport and screen space. World points pass through both
 * matrices to viewport coordinates, 0..1 across the camera's rect, and from there to pixels of the
 * target texture or the screen. The opposite direction skips the matrices and works from the field
 * of view or orthographic size, so a change to the projection has to be made in both places. In
 * the point conversions z carries the depth along the camera's forward axis in world units.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiSystem.h"

namespace fm {

// The corner is clamped first because the size limits depend on it: x 0.75 with width 0.5 leaves a
// width of 0.25.
void Camera::setRect(const ViewportRect& r) {
  ViewportRect c;
  c.x = glm::clamp(r.x, 0.0f, 1.0f);
  c.y = glm::clamp(r.y, 0.0f, 1.0f);
  c.width = glm::clamp(r.width, 0.0f, 1.0f - c.x);
  c.height = glm::clamp(r.height, 0.0f, 1.0f - c.y);
  rect_ = c;
}

glm::vec2 Camera::pixelSize() const {
  glm::vec2 full =
      target_ ? glm::vec2(target_->width(), target_->height()) : glm::vec2(engine().ui().screenSize());
  // At least one pixel per axis, so an empty rect cannot cause a division by zero in aspect() or
  // screenToViewportPoint().
  return glm::max(full * glm::vec2(rect_.width, rect_.height), glm::vec2(1));
}

float Camera::aspect() const {
  const glm::vec2 s = pixelSize();
  return s.x / s.y;
}

glm::mat4 Camera::viewMatrix() const {
  // The cached matrix is reused while the transform's stamp is unchanged; a stamp of 0 always
  // recomputes.
  if (const std::uint64_t stamp = transform().hierarchyStamp(); stamp != viewStamp_ || stamp == 0) {
    // Scale is left out, so a scaled object does not distort the view.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    view_ = glm::inverse(pose);
    viewStamp_ = stamp;
  }
  return view_;
}

glm::mat4 Camera::projectionMatrix() const {
  // Keeps the depth range above zero: near 0.3 with far 0.1 gives a far plane of 0.31.
  const float farPlane = far_ > near_ + 0.01f ? far_ : near_ + 0.01f;
  if (orthographic_) {
    const float h = orthoSize_, w = orthoSize_ * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, near_, farPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), near_, farPlane);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1);
  glm::vec4 clip = projectionMatrix() * eye;
  // A point in the camera's own plane has no projection; keep it finite, far off to the side.
  if (std::abs(clip.w) < 1e-6f) clip.w = clip.w < 0 ? -1e-6f : 1e-6f;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Behind a perspective camera z is negative and x and y come out mirrored, so check z before
  // using them.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, eye.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
  const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
  glm::vec3 eye;
  if (orthographic_) {
    eye = {ndc.x * orthoSize_ * aspect(), ndc.y * orthoSize_, viewport.z};
  } else {
    const float t = std::tan(glm::radians(fieldOfView_) * 0.5f);
    // With a 90 degree field of view and aspect 2, viewport (1, 0.5, 10) becomes (20, 0, 10) in
    // camera axes.
    eye = {ndc.x * t * aspect() * viewport.z, ndc.y * t * viewport.z, viewport.z};
  }
  return transform().position() + transform().rotation() * eye;
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec2 full =
      target_ ? glm::vec2(target_->width(), target_->height()) : glm::vec2(engine().ui().screenSize());
  const glm::vec2 origin = full * glm::vec2(rect_.x, rect_.y);
  // On an 800 pixel wide screen, a rect with x 0.5 and width 0.5 puts viewport x 0.5 at pixel 600.
  return {origin + glm::vec2(viewport) * pixelSize(), viewport.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec2 full =
      target_ ? glm::vec2(target_->width(), target_->height()) : glm::vec2(engine().ui().screenSize());
  const glm::vec2 origin = full * glm::vec2(rect_.x, rect_.y);
  return {(glm::vec2(screen) - origin) / pixelSize(), screen.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  return viewportToScreenPoint(worldToViewportPoint(world));
}

void Camera::viewportPointToRay(const glm::vec2& viewport, glm::vec3& origin, glm::vec3& direction) const {
  if (orthographic_) {
    origin = viewportToWorldPoint({viewport, near_});
    direction = transform().forward();
  } else {
    origin = transform().position();
    // Any positive depth gives the same direction once normalized; 1 is simply convenient.
    direction = glm::normalize(viewportToWorldPoint({viewport, 1.0f}) - origin);
  }
}

Camera* Camera::main(Engine& engine) {
  if (GameObject* o = engine.findWithTag("MainCamera"))
    if (auto* c = o->getComponent<Camera>(); c && c->enabled()) return c;
  Camera* best = nullptr;
  // The last match in the list's order wins; with no match the result is null.
  for (Camera* c : RenderWorld::of(engine).activeCameras())
    if (!c->targetTexture() && c->rect().width >= 0.999f && c->rect().height >= 0.999f) best = c;
  return best;
}

void Camera::awake() {
  RenderWorld::of(engine()).add(this);
}

void Camera::describe(FieldList& fields) const {
  fields.add("enabled", enabled());
  fields.add("fieldOfView", fieldOfView_);
  fields.add("depth", depth_);
  fields.add("minimumObjectPixels", minimumObjectPixels_);
  fields.add("maximumDetailPixels", maximumDetailPixels_);
  fields.add("shadowDistance", shadowDistance_);
  fields.add("orthographic", orthographic_);
  fields.add("orthographicSize", orthoSize_);
  fields.add("rect", std::vector<float>{rect_.x, rect_.y, rect_.width, rect_.height});
  fields.add("targetTexture", target_ ? target_->name() : std::string());
}

}  // namespace fm
