/*
 * Builds a mesh from raw vertex and index lists, keeps the triangles whose indices fit, and
 * measures the bounds. The patched and skinned constructors run the plain one first, then check
 * their extra data against the finished vertex list. Bad input is dropped without a report. After
 * an upload the CPU buffers can be freed, while counts, bounds and patches stay.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace fm {

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
  // An index past the end would read outside the vertex buffer on the GPU: drop such triangles.
  const auto count = static_cast<std::uint32_t>(vertices_.size());
  std::vector<std::uint32_t> kept;
  kept.reserve(indices_.size());
  // Whole triples only: of 7 indices, the seventh is dropped. Testing i + 2 instead of size - 2
  // keeps the unsigned size from wrapping on short lists.
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3)
    if (indices_[i] < count && indices_[i + 1] < count && indices_[i + 2] < count)
      kept.insert(kept.end(), {indices_[i], indices_[i + 1], indices_[i + 2]});
  indices_ = std::move(kept);
  triangles_ = indices_.size() / 3;
  if (vertices_.empty()) return;
  boundsMin_ = boundsMax_ = vertices_.front().position;
  for (const MeshVertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
  const glm::vec3 c = boundsCenter();
  for (const MeshVertex& v : vertices_) boundsRadius_ = std::max(boundsRadius_, glm::length(v.position - c));
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
           std::vector<MeshPatch> patches, std::vector<std::uint32_t> patchIndices)
    : Mesh(std::move(name), std::move(vertices), std::move(indices)) {
  patchIndices_ = std::move(patchIndices);
  const auto count = static_cast<std::uint32_t>(vertices_.size());
  auto fits = [&](const MeshPatch::Level& l) {
    // The start is checked first so that the subtraction cannot wrap. With 12 patch indices, a
    // level at 10 with 3 indices fails, since 3 > 2.
    if (l.indexCount % 3 != 0 || l.firstIndex > patchIndices_.size() ||
        l.indexCount > patchIndices_.size() - l.firstIndex)
      return false;
    return std::all_of(patchIndices_.begin() + l.firstIndex,
                       patchIndices_.begin() + l.firstIndex + l.indexCount,
                       [&](std::uint32_t i) { return i < count; });
  };
  for (MeshPatch& p : patches) {
    std::erase_if(p.levels, [&](const MeshPatch::Level& l) { return !fits(l); });
    if (!p.levels.empty()) patches_.push_back(std::move(p));
  }
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
           std::vector<VertexSkin> skin)
    : Mesh(std::move(name), std::move(vertices), std::move(indices)) {
  if (skin.size() == vertices_.size()) skin_ = std::move(skin);
}

void Mesh::uploaded() const {
  // A second upload call finds released_ set and does nothing.
  if (!releaseAfterUpload_ || released_) return;
  // Swapped with empties: clear() would keep the capacity.
  std::vector<MeshVertex>().swap(vertices_);
  std::vector<std::uint32_t>().swap(indices_);
  std::vector<std::uint32_t>().swap(patchIndices_);
  released_ = true;
}

}  // namespace fm
