/*
 * Keeps four lists of handles in the order their components registered. Adding only appends, and
 * nothing unregisters: each accessor first drops the handles that have gone empty, then returns
 * its list. activeCameras and sun go through those accessors, which is why they can use each
 * handle without a null test.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShadowBlob.h"

namespace fm {

RenderWorld& RenderWorld::of(Engine& engine) {
  if (auto* w = engine.service<RenderWorld>()) return *w;
  return engine.addService(std::make_unique<RenderWorld>());
}

void RenderWorld::add(MeshRenderer* renderer) {
  renderers_.emplace_back(renderer);
}
void RenderWorld::add(Camera* camera) {
  cameras_.emplace_back(camera);
}
void RenderWorld::add(Light* light) {
  lights_.emplace_back(light);
}
void RenderWorld::add(ShadowBlob* blob) {
  blobs_.emplace_back(blob);
}

template <class T>
void RenderWorld::compact(std::vector<Handle<T>>& list) {
  // The remaining handles keep their relative order, which sun and the camera sort rely on.
  std::erase_if(list, [](const Handle<T>& h) { return !h; });
}

// The result refers to the live list, so adding a renderer while looping over it can invalidate
// the loop.
const std::vector<Handle<MeshRenderer>>& RenderWorld::renderers() {
  compact(renderers_);
  return renderers_;
}

const std::vector<Handle<ShadowBlob>>& RenderWorld::blobs() {
  compact(blobs_);
  return blobs_;
}

const std::vector<Handle<Camera>>& RenderWorld::cameras() {
  compact(cameras_);
  return cameras_;
}

const std::vector<Handle<Light>>& RenderWorld::lights() {
  compact(lights_);
  return lights_;
}

std::vector<Camera*> RenderWorld::activeCameras() {
  std::vector<Camera*> out;
  for (const auto& h : cameras())
    if (h->isActiveAndEnabled() && !h->gameObject().destroyed()) out.push_back(h.get());
  // A stable sort keeps cameras of equal depth in creation order; a plain sort could swap them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

Light* RenderWorld::sun() {
  for (const auto& h : lights())
    if (h->isActiveAndEnabled() && !h->gameObject().destroyed()) return h.get();
  return nullptr;
}

}  // namespace fm
