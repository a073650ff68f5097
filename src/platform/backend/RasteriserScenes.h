// Lets go of what Mesa's llvmpipe still holds from frames long drawn. Each batch of draws it
// rasterises (a "scene": the draws between two flushes or framebuffer changes) keeps references
// to its framebuffer and textures until that scene's slot is used again, and llvmpipe reuses the
// first idle slot. Slots that only a busy moment needed stay idle for good, holding what they
// drew into: after a burst of window resizes the slots a slow 1920 x 1080 frame needed kept its
// colour buffer (8 MB of X shared memory) and depth buffer (8 MB) while the window was smaller.
#pragma once

#include <string_view>

#include "platform/backend/GlApi.h"

namespace fm {

class RasteriserScenes {
 public:
  // Whether the driver behind `rendererName` keeps its scenes' references (llvmpipe).
  static bool keepsReferences(std::string_view rendererName);

  RasteriserScenes() = default;
  RasteriserScenes(const RasteriserScenes&) = delete;
  RasteriserScenes& operator=(const RasteriserScenes&) = delete;
  // Needs the context current.
  ~RasteriserScenes();

  // Queues kScenes empty scenes into a 1 x 1 target of its own. Called once a frame's draws are
  // queued, while the rasteriser is still busy with them: each one then finds the scenes before it
  // still waiting, so it takes the next idle slot and the references that slot held go. (Were the
  // rasteriser done already, they would all take the first slot: nothing lost, nothing let go.)
  // Leaves the bound framebuffers, clear colour, scissor test and colour mask as they were. Costs
  // the game thread about 0.2 ms, or about 4 ms when it frees a 1920 x 1080 window's buffers.
  void release();
  // Forgets the target's GL names without deleting them, for a context that is gone.
  void forget();

  static constexpr int kScenes = 8;  // more than llvmpipe's busiest frames keep in flight (4 to 5)

 private:
  bool makeTarget();

  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
};

}  // namespace fm
