// CPU-side triangle mesh: what content builds and the renderer uploads once.
//
// Positions in metres in the object's own axes (x right, y up, z forward). Triangles are wound so
// that (b - a) x (c - a) points out of the surface: clockwise as seen from outside in these
// left-handed axes. A mesh is immutable once built; share it between renderers with shared_ptr.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace fm {

struct MeshVertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec2 uv{0};
  // Per-vertex tint, multiplied with the material colour; lets one merged mesh carry several colours.
  glm::u8vec4 color{255, 255, 255, 255};
};

// Up to four joints moving a vertex of a skinned mesh (indices into its renderer's joints), with
// weights that sum to 1.
struct VertexSkin {
  glm::u8vec4 joints{0};
  glm::vec4 weights{1, 0, 0, 0};
};

// A piece of a big mesh (a terrain chunk) that the renderer culls on its own and draws at the
// coarsest of its levels of detail that still looks like the finest from where the camera is.
struct MeshPatch {
  struct Level {
    // Triangles of this level: a range of Mesh::patchIndices().
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Metres: the most this level strays from the finest, in shape or in colour as its builder
    // rates it. 0 for the finest.
    float error = 0;
  };
  // Axis-aligned bounds of every level, in the mesh's own axes.
  glm::vec3 boundsMin{0};
  glm::vec3 boundsMax{0};
  // Bounds that hold nothing yet: the first enclose() sets them.
  void clearBounds() {
    boundsMin = glm::vec3(1e9f);
    boundsMax = glm::vec3(-1e9f);
  }
  void enclose(const glm::vec3& p) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
  std::vector<Level> levels;  // finest first, errors growing
  // False for a patch too gentle to shadow anything (rolling ground under a high sun): the shadow
  // map leaves it out.
  bool castsShadows = true;
  // True when the coarser levels keep the outline that a shadow shows (a building's plain block, a
  // lamp that vanishes only far away): the shadow map may then draw the patch coarser than the
  // view does. False for ground, which must meet its own shadow.
  bool coarseCasts = false;
};

class Mesh {
 public:
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
  // A mesh drawn in patches. `indices` stay the finest surface, which code reading the triangles
  // sees; the patches' levels index `patchIndices`, into the same `vertices`. Levels that reach
  // outside either are dropped, and so are patches left without a level.
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
       std::vector<MeshPatch> patches, std::vector<std::uint32_t> patchIndices);

  // A skinned mesh: one VertexSkin per vertex (a list of another length is dropped, leaving the
  // mesh rigid). Positions are the bind pose in the skin's mesh node.
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
       std::vector<VertexSkin> skin);

  const std::string& name() const { return name_; }
  // Empty once the CPU copy is released (see releaseCpuCopyAfterUpload).
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  // Counts of the finest surface, kept when the CPU copy is released.
  bool empty() const { return triangles_ == 0; }
  std::size_t triangleCount() const { return triangles_; }
  // Empty for a mesh drawn whole.
  const std::vector<MeshPatch>& patches() const { return patches_; }
  const std::vector<std::uint32_t>& patchIndices() const { return patchIndices_; }

  // Opt-in for a big mesh that nothing but the renderer reads once it is built (the ground): the
  // renderer frees its vertices and triangles once they are on the GPU, keeping the bounds, the
  // patches and the counts. Call before sharing the mesh. A renderer that has to upload it again
  // (the browser's, after losing its WebGL context) must not release it.
  void releaseCpuCopyAfterUpload() { releaseAfterUpload_ = true; }
  // The renderer's side of it: drops the copy when the mesh opted in.
  void uploaded() const;
  bool cpuCopyReleased() const { return released_; }

  bool skinned() const { return !skin_.empty(); }
  const std::vector<VertexSkin>& skin() const { return skin_; }

  // Axis-aligned bounds in the mesh's own axes, and the sphere around their centre.
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }
  glm::vec3 boundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5f; }
  float boundsRadius() const { return boundsRadius_; }

 private:
  std::string name_;
  // Mutable only for uploaded(): the one change a shared mesh goes through.
  mutable std::vector<MeshVertex> vertices_;
  mutable std::vector<std::uint32_t> indices_;
  std::vector<MeshPatch> patches_;
  mutable std::vector<std::uint32_t> patchIndices_;
  std::vector<VertexSkin> skin_;
  glm::vec3 boundsMin_{0};
  glm::vec3 boundsMax_{0};
  float boundsRadius_ = 0;
  std::size_t triangles_ = 0;
  bool releaseAfterUpload_ = false;
  mutable bool released_ = false;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace fm
