// Builds meshes from primitive shapes: boxes, cylinders, spheres, capsules, cones, planes and
// height fields, each placed by a pose and tinted, appended into one mesh. A whole prop merged
// into one mesh is one draw; unit shapes (unitBox ...) shared by many renderers and sized by their
// transforms batch into one instanced draw.
//
// Units are metres; axes x right, y up, z forward. Shapes are centred on the pose's origin; round
// shapes stand along y. Every shape has outward normals and uvs in 0..1 (planes and height fields
// take a uv scale for tiling textures).
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace fm {

struct LevelledPart;

class MeshBuilder {
 public:
  using Color = glm::u8vec4;
  static constexpr Color kWhite{255, 255, 255, 255};

  MeshBuilder& box(const glm::vec3& size, const glm::mat4& pose = glm::mat4(1), Color color = kWhite);
  // A box's four upright sides without its top and bottom (8 triangles instead of 12): a band
  // round something whose ends would only ever show as a sliver.
  MeshBuilder& sides(const glm::vec3& size, const glm::mat4& pose = glm::mat4(1), Color color = kWhite);
  // `segments` around (at least 3).
  MeshBuilder& cylinder(float radius, float height, int segments = 16, const glm::mat4& pose = glm::mat4(1),
                        Color color = kWhite);
  // Tip at +height/2, base at -height/2.
  MeshBuilder& cone(float radius, float height, int segments = 16, const glm::mat4& pose = glm::mat4(1),
                    Color color = kWhite);
  // A cone's sloping side alone, a fan round a single tip vertex: for cones only ever seen from
  // above (flat map symbols), with a third of cone()'s vertices and triangles.
  MeshBuilder& coneTop(float radius, float height, int segments = 16, const glm::mat4& pose = glm::mat4(1),
                       Color color = kWhite);
  MeshBuilder& sphere(float radius, int rings = 8, int segments = 16, const glm::mat4& pose = glm::mat4(1),
                      Color color = kWhite);
  // `height` is the whole length, caps included (at least 2 x radius).
  MeshBuilder& capsule(float radius, float height, int rings = 4, int segments = 16,
                       const glm::mat4& pose = glm::mat4(1), Color color = kWhite);
  // Facing up (+y), `subdivisions` quads along each side; uvs run 0..uvScale.
  MeshBuilder& plane(const glm::vec2& size, int subdivisions = 1, const glm::vec2& uvScale = {1, 1},
                     const glm::mat4& pose = glm::mat4(1), Color color = kWhite);
  // A grid of `columns` x `rows` heights (row-major, x across, z along), `cellSize` metres apart,
  // centred on the origin. Fewer heights than the grid needs are read as 0.
  MeshBuilder& heightField(int columns, int rows, float cellSize, const std::vector<float>& heights,
                           const glm::vec2& uvScale = {1, 1}, const glm::mat4& pose = glm::mat4(1),
                           Color color = kWhite);
  MeshBuilder& append(const Mesh& mesh, const glm::mat4& pose = glm::mat4(1), Color color = kWhite);

  bool empty() const { return indices_.empty(); }
  MeshPtr build(std::string name) const;
  // One mesh of `parts` (the empty ones left out), each a patch the renderer culls on its own, so
  // that a mesh spread over a wide area draws only what is in view. With `vanishError` (metres, as
  // MeshPatch rates levels) above 0 a part is not drawn at all from where that error is too small
  // to see. Not yet shared, so that the caller may still opt it in to releaseCpuCopyAfterUpload().
  static std::shared_ptr<Mesh> patched(std::string name, const std::vector<MeshBuilder>& parts,
                                       float vanishError = 0);

  // One mesh of `parts` (those without a fine level left out), each a patch with its levels.
  static MeshPtr levelled(std::string name, const std::vector<LevelledPart>& parts);
  // The builder's bounds (min, max); zero for an empty one.
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;

  // Shared unit shapes (1 m across, centred), built once.
  static const MeshPtr& unitBox();
  static const MeshPtr& unitCylinder();
  static const MeshPtr& unitSphere();
  static const MeshPtr& unitCapsule();  // 1 m across, 2 m long
  static const MeshPtr& unitCone();
  static const MeshPtr& unitPlane();  // 1 x 1 m, facing up

  // A pose from position, Euler angles in degrees (engine order) and scale.
  static glm::mat4 pose(const glm::vec3& position, const glm::vec3& euler = glm::vec3(0),
                        const glm::vec3& scale = glm::vec3(1));

 private:
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  MeshBuilder& boxFaces(const glm::vec3& size, const glm::mat4& pose, Color color, bool ends);
  std::uint32_t vertex(const glm::mat4& pose, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv,
                       Color c);
  // Surface of revolution about y from a profile of (radius, y) points, bottom to top.
  void lathe(const std::vector<glm::vec2>& profile, int segments, const glm::mat4& pose, Color color);
  void disc(float radius, float y, bool up, int segments, const glm::mat4& pose, Color color);

  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

// A part of MeshBuilder::levelled: `fine` near, `coarse` (when not empty) from where `coarseError`
// metres of error no longer show, and nothing at all past `vanishError` (0: never vanishes).
struct LevelledPart {
  MeshBuilder fine, coarse;
  float coarseError = 0;
  float vanishError = 0;
};

}  // namespace fm
