// What there is to draw: the scene's mesh renderers, cameras and lights register here as they are
// created. Found on the engine with RenderWorld::of, the same headless and in a window.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"

namespace fm {

class MeshRenderer;
class Camera;
class Light;
class ShadowBlob;

class RenderWorld : public Service {
 public:
  // The engine's render world, created on first use.
  static RenderWorld& of(Engine& engine);

  void add(MeshRenderer* renderer);
  void add(Camera* camera);
  void add(Light* light);
  void add(ShadowBlob* blob);

  // Live entries in creation order; destroyed ones are dropped as they are met.
  const std::vector<Handle<MeshRenderer>>& renderers();
  const std::vector<Handle<Camera>>& cameras();
  const std::vector<Handle<Light>>& lights();
  const std::vector<Handle<ShadowBlob>>& blobs();

  // Cameras that are enabled on active objects, by ascending depth (ties: creation order).
  std::vector<Camera*> activeCameras();
  // The sun: the first enabled light on an active object, or null.
  Light* sun();

 private:
  template <class T>
  static void compact(std::vector<Handle<T>>& list);

  std::vector<Handle<MeshRenderer>> renderers_;
  std::vector<Handle<Camera>> cameras_;
  std::vector<Handle<Light>> lights_;
  std::vector<Handle<ShadowBlob>> blobs_;
};

}  // namespace fm
