/*
 * Turns primitive shapes into one growing vertex list and one index list, then hands those lists
 * to a mesh. Each shape goes through vertex(), which applies the pose and returns the new vertex's
 * index, and then adds triangles that refer to those indices; round solids share lathe() and
 * disc(), and flat and bumpy ground share heightField(). Triangles wind so that their front faces
 * outward, which is why the code checks whether a pose mirrors before it writes indices. The
 * static patched() and levelled() join several builders, shifting each one's indices past the
 * vertices already taken.
 */
#include "content/meshes/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MathUtil.h"

namespace fm {

namespace {

constexpr float kPi = 3.14159265358979f;

// Normals need the inverse transpose to stay square to a surface under uneven scale. With scale
// (2, 1, 1) a normal (1, 1, 0) becomes (0.5, 1, 0), leaning away from the stretched axis as the
// surface does. The translation is dropped by taking the 3x3 part.
glm::mat3 normalMatrix(const glm::mat4& pose) {
  return glm::transpose(glm::inverse(glm::mat3(pose)));
}

}  // namespace

// The rightmost factor acts first: scale, then rotation, then translation. Unrotated, x = 1 with
// scale 2 and position 5 lands at 7; the reverse order would give 12.
glm::mat4 MeshBuilder::pose(const glm::vec3& position, const glm::vec3& euler, const glm::vec3& scale) {
  return glm::translate(glm::mat4(1), position) * glm::mat4_cast(quatFromEuler(euler)) *
         glm::scale(glm::mat4(1), scale);
}

std::uint32_t MeshBuilder::vertex(const glm::mat4& pose, const glm::vec3& p, const glm::vec3& n,
                                  const glm::vec2& uv, Color c) {
  MeshVertex v;
  v.position = glm::vec3(pose * glm::vec4(p, 1));
  const glm::vec3 wn = normalMatrix(pose) * n;
  // A zero normal cannot be normalised, so it becomes straight up. Scaling also changes a normal's
  // length, hence the normalising after the matrix and not before.
  v.normal = glm::length(wn) > 0 ? glm::normalize(wn) : glm::vec3(0, 1, 0);
  v.uv = uv;
  v.color = c;
  vertices_.push_back(v);
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

// Splits the quad along the a-c diagonal. The four vertices must already be in the list; callers
// pass a, d, c, b to turn the face round.
void MeshBuilder::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // a b c d go round the quad so that (b - a) x (c - a) points outward.
  indices_.insert(indices_.end(), {a, b, c, a, c, d});
}

MeshBuilder& MeshBuilder::box(const glm::vec3& size, const glm::mat4& pose, Color color) {
  return boxFaces(size, pose, color, true);
}

MeshBuilder& MeshBuilder::sides(const glm::vec3& size, const glm::mat4& pose, Color color) {
  return boxFaces(size, pose, color, false);
}

// Every face gets four vertices of its own, because corners shared between faces would need one
// normal for three directions and lose the hard edges. That makes 24 vertices with the ends and 16
// without.
MeshBuilder& MeshBuilder::boxFaces(const glm::vec3& size, const glm::mat4& pose, Color color, bool ends) {
  const glm::vec3 h = size * 0.5f;
  struct Face {
    glm::vec3 n, u, v;  // normal, then two in-face axes with u x v = n
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  // A negative determinant means an odd number of axes is flipped, which reverses the winding on
  // screen, while the normal matrix already keeps the normals outward. So only the index order
  // changes. Scale (-1, 1, 1) gives -1 and is mirrored; (-1, 1, -1) gives 1 and is merely a half
  // turn.
  const bool mirrored = glm::determinant(glm::mat3(pose)) < 0;
  for (const Face& f : faces) {
    if (!ends && f.n.y != 0) continue;
    // Products with h are per component, so c is the face's centre and du, dv reach its edges. For
    // size (1, 1, 2) the +x face has c = (0.5, 0, 0), and its first corner is (0.5, -0.5, -1).
    const glm::vec3 c = f.n * h;
    const glm::vec3 du = f.u * h, dv = f.v * h;
    const std::uint32_t a = vertex(pose, c - du - dv, f.n, {0, 1}, color);
    const std::uint32_t b = vertex(pose, c + du - dv, f.n, {1, 1}, color);
    const std::uint32_t cc = vertex(pose, c + du + dv, f.n, {1, 0}, color);
    const std::uint32_t d = vertex(pose, c - du + dv, f.n, {0, 0}, color);
    // (u x v) = n, so a b c runs with the outward normal; a mirroring pose turns it round.
    if (mirrored)
      quad(a, d, cc, b);
    else
      quad(a, b, cc, d);
  }
  return *this;
}

// Adds one row of vertices per profile point and joins neighbouring rows with quads. The profile
// needs at least two points, since v divides by rings - 1, and must run bottom to top or the
// normals and winding point inward. The ends are left open; callers add discs where they want
// caps.
void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int segments, const glm::mat4& pose,
                        Color color) {
  segments = std::max(3, segments);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const std::size_t rings = profile.size();
  for (std::size_t r = 0; r < rings; ++r) {
    // Profile normal from the neighbours' slope.
    const glm::vec2 prev = profile[r == 0 ? 0 : r - 1], next = profile[r + 1 < rings ? r + 1 : r];
    // The first and last points stand in for their missing neighbour, so their slope is one-sided.
    // A cylinder's profile gives along = (0, height), hence the normal (1, 0), straight out.
    const glm::vec2 along = next - prev;
    glm::vec2 pn(along.y, -along.x);  // outward (radius grows outward)
    if (glm::length(pn) > 0) pn = glm::normalize(pn);
    // The loop runs one step past the full circle: the last column repeats the first one's
    // position but has u = 1. Without it the closing quads would run the texture backwards from
    // nearly 1 to 0.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / segments;
      const glm::vec3 dir(std::sin(a), 0, std::cos(a));
      const glm::vec3 p = dir * profile[r].x + glm::vec3(0, profile[r].y, 0);
      const glm::vec3 n = dir * pn.x + glm::vec3(0, pn.y, 0);
      vertex(pose, p, n, {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / (rings - 1)},
             color);
    }
  }
  const bool mirrored = glm::determinant(glm::mat3(pose)) < 0;
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < rings; ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // Each row holds segments + 1 vertices, hence the stride. With 4 segments, r = 1 and s = 2
      // give a = base + 7, b = base + 8, c = base + 13 and d = base + 12.
      const std::uint32_t a = base + r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
      // b is the next step round (from +z toward +x), d the next ring up: (b - a) x (d - a) points out.
      if (mirrored)
        quad(a, d, c, b);
      else
        quad(a, b, c, d);
    }
}

// A flat cap as a fan round a centre vertex. It has its own rim vertices even where it meets a
// lathed side, because the cap's normal differs from the side's there.
void MeshBuilder::disc(float radius, float y, bool up, int segments, const glm::mat4& pose, Color color) {
  segments = std::max(3, segments);
  const glm::vec3 n(0, up ? 1 : -1, 0);
  const std::uint32_t centre = vertex(pose, {0, y, 0}, n, {0.5f, 0.5f}, color);
  const auto first = static_cast<std::uint32_t>(vertices_.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / segments;
    vertex(pose, {std::sin(a) * radius, y, std::cos(a) * radius}, n,
           {0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)}, color);
  }
  // Centre, s, s + 1 faces up under a plain pose. Facing down reverses that and mirroring reverses
  // it again, so the order flips when exactly one of the two holds.
  const bool flip = up == (glm::determinant(glm::mat3(pose)) < 0);
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    if (flip)
      indices_.insert(indices_.end(), {centre, first + s + 1, first + s});
    else
      indices_.insert(indices_.end(), {centre, first + s, first + s + 1});
  }
}

// The side and both caps raise a too small segment count to 3 in the same way, so their rims still
// meet. With 16 segments this makes 70 vertices and 64 triangles.
MeshBuilder& MeshBuilder::cylinder(float radius, float height, int segments, const glm::mat4& pose,
                                   Color color) {
  const float h = height * 0.5f;
  lathe({{radius, -h}, {radius, h}}, segments, pose, color);
  disc(radius, h, true, segments, pose, color);
  disc(radius, -h, false, segments, pose, color);
  return *this;
}

MeshBuilder& MeshBuilder::cone(float radius, float height, int segments, const glm::mat4& pose, Color color) {
  const float h = height * 0.5f;
  // The tip is a ring of tiny radius, not one point, so each step round keeps its own sloping
  // normal there.
  lathe({{radius, -h}, {0.0001f, h}}, segments, pose, color);
  disc(radius, -h, false, segments, pose, color);
  return *this;
}

MeshBuilder& MeshBuilder::coneTop(float radius, float height, int segments, const glm::mat4& pose,
                                  Color color) {
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // The side's outward normal, as cone() has it at the rim.
  glm::vec2 pn(height, radius);
  // This is (height, radius) because the side rises by height while it closes in by radius. Radius
  // 3 and height 4 give (0.8, 0.6).
  if (glm::length(pn) > 0) pn = glm::normalize(pn);
  const std::uint32_t tip = vertex(pose, {0, h, 0}, {0, 1, 0}, {0.5f, 0}, color);
  const auto first = static_cast<std::uint32_t>(vertices_.size());
  for (int s = 0; s < segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / segments;
    const glm::vec3 dir(std::sin(a), 0, std::cos(a));
    vertex(pose, dir * radius + glm::vec3(0, -h, 0), dir * pn.x + glm::vec3(0, pn.y, 0),
           {static_cast<float>(s) / segments, 1}, color);
  }
  const bool mirrored = glm::determinant(glm::mat3(pose)) < 0;
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // There is no repeated seam vertex here, so the last step wraps to the first: with 8 segments,
    // s = 7 joins first + 7 to first. Across that triangle u falls from 0.875 back to 0.
    const std::uint32_t a = first + s, b = first + (s + 1) % static_cast<std::uint32_t>(segments);
    // As cone(): b is the next step round (from +z toward +x), and the side faces out.
    if (mirrored)
      indices_.insert(indices_.end(), {a, tip, b});
    else
      indices_.insert(indices_.end(), {a, b, tip});
  }
  return *this;
}

MeshBuilder& MeshBuilder::sphere(float radius, int rings, int segments, const glm::mat4& pose, Color color) {
  // Two rings are the least that give the profile a point between the poles; with one it would
  // collapse into a thread along the axis.
  rings = std::max(2, rings);
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = -kPi / 2 + kPi * static_cast<float>(r) / rings;
    // Rounding can leave the cosine at a pole slightly below zero, and the lower limit keeps the
    // radius positive.
    profile.push_back({std::max(0.0001f, std::cos(a) * radius), std::sin(a) * radius});
  }
  lathe(profile, segments, pose, color);
  return *this;
}

MeshBuilder& MeshBuilder::capsule(float radius, float height, int rings, int segments, const glm::mat4& pose,
                                  Color color) {
  rings = std::max(1, rings);
  // Half the length of the straight wall. Radius 0.5 and height 2 give 0.5, so the caps span -1 to
  // -0.5 and 0.5 to 1. A height below twice the radius gives 0, and the shape becomes a sphere
  // longer than the height asked for.
  const float half = std::max(0.0f, height * 0.5f - radius);
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = -kPi / 2 + kPi / 2 * static_cast<float>(r) / rings;
    profile.push_back({std::max(0.0001f, std::cos(a) * radius), std::sin(a) * radius - half});
  }
  // The widest ring is added again, half higher than the lower cap's last one; the band that
  // lathe() lays between the two is the straight wall.
  for (int r = 0; r <= rings; ++r) {
    const float a = kPi / 2 * static_cast<float>(r) / rings;
    profile.push_back({std::max(0.0001f, std::cos(a) * radius), std::sin(a) * radius + half});
  }
  lathe(profile, segments, pose, color);
  return *this;
}

MeshBuilder& MeshBuilder::plane(const glm::vec2& size, int subdivisions, const glm::vec2& uvScale,
                                const glm::mat4& pose, Color color) {
  subdivisions = std::max(1, subdivisions);
  std::vector<float> flat(static_cast<std::size_t>(subdivisions + 1) * (subdivisions + 1), 0.0f);
  // A flat height field with its own cell sizes along x and z.
  const glm::mat4 stretch =
      pose * glm::scale(glm::mat4(1), {size.x / subdivisions, 1, size.y / subdivisions});
  // The grid is built with 1 m cells and the pose stretches it to size. For 10 m in 2 subdivisions
  // the columns at -1, 0 and 1 land at -5, 0 and 5.
  return heightField(subdivisions + 1, subdivisions + 1, 1.0f, flat, uvScale, stretch, color);
}

MeshBuilder& MeshBuilder::heightField(int columns, int rows, float cellSize,
                                      const std::vector<float>& heights, const glm::vec2& uvScale,
                                      const glm::mat4& pose, Color color) {
  // A single row or column has no cells, and the uvs would divide by zero, so nothing is added.
  if (columns < 2 || rows < 2) return *this;
  // Neighbours beyond the edge read as the edge point itself, which lets the normal code below ask
  // for x - 1 or z + 1 anywhere.
  auto height = [&](int x, int z) {
    x = std::clamp(x, 0, columns - 1);
    z = std::clamp(z, 0, rows - 1);
    const std::size_t i = static_cast<std::size_t>(z) * columns + x;
    return i < heights.size() ? heights[i] : 0.0f;
  };
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const glm::vec2 origin(-(columns - 1) * cellSize * 0.5f, -(rows - 1) * cellSize * 0.5f);
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < columns; ++x) {
      const glm::vec3 p(origin.x + x * cellSize, height(x, z), origin.y + z * cellSize);
      // The normal comes from the height difference across two cells. With 1 m cells rising 1 m
      // per column it is (-2, 2, 0), a 45 degree lean; on the border columns the clamped neighbour
      // halves the difference to (-1, 2, 0). cellSize must be above 0, or level ground would
      // normalise a zero vector.
      const glm::vec3 n = glm::normalize(
          glm::vec3(height(x - 1, z) - height(x + 1, z), 2 * cellSize, height(x, z - 1) - height(x, z + 1)));
      vertex(pose, p, n,
             {uvScale.x * x / (columns - 1), uvScale.y * (1.0f - static_cast<float>(z) / (rows - 1))}, color);
    }
  const bool mirrored = glm::determinant(glm::mat3(pose)) < 0;
  for (int z = 0; z + 1 < rows; ++z)
    for (int x = 0; x + 1 < columns; ++x) {
      const std::uint32_t a = base + z * columns + x, b = a + 1, c = a + columns + 1, d = a + columns;
      // a (x,z) -> d (x,z+1) -> c: (d - a) x (c - a) = (0,0,1) x (1,0,1) points up.
      if (mirrored)
        quad(a, b, c, d);
      else
        quad(a, d, c, b);
    }
  return *this;
}

// Takes the mesh's plain index list alone: patches and detail levels do not carry over into the
// builder.
MeshBuilder& MeshBuilder::append(const Mesh& mesh, const glm::mat4& pose, Color color) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  for (const MeshVertex& v : mesh.vertices()) {
    // The products are computed as int, so they do not overflow a byte. 255 leaves a channel
    // unchanged, and 128 by 128 gives 64, rounded down.
    const Color tinted((v.color.r * color.r) / 255, (v.color.g * color.g) / 255, (v.color.b * color.b) / 255,
                       (v.color.a * color.a) / 255);
    vertex(pose, v.position, v.normal, v.uv, tinted);
  }
  const bool mirrored = glm::determinant(glm::mat3(pose)) < 0;
  const auto& idx = mesh.indices();
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (mirrored)
      indices_.insert(indices_.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
    else
      indices_.insert(indices_.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
  }
  return *this;
}

MeshPtr MeshBuilder::build(std::string name) const {
  return std::make_shared<Mesh>(std::move(name), vertices_, indices_);
}

std::shared_ptr<Mesh> MeshBuilder::patched(std::string name, const std::vector<MeshBuilder>& parts,
                                           float vanishError) {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<MeshPatch> patches;
  for (const MeshBuilder& part : parts) {
    if (part.empty()) continue;
    // Part indices count from 0, so they are shifted by the vertices already merged. With two
    // boxes the second starts at vertex 24 and its level at index 36.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    MeshPatch patch;
    patch.clearBounds();
    for (const MeshVertex& v : part.vertices_) {
      patch.enclose(v.position);
      vertices.push_back(v);
    }
    const auto first = static_cast<std::uint32_t>(indices.size());
    for (std::uint32_t i : part.indices_) indices.push_back(base + i);
    patch.levels.push_back({first, static_cast<std::uint32_t>(part.indices_.size()), 0});
    // A level with no indices draws nothing, which is how a part vanishes.
    if (vanishError > 0) patch.levels.push_back({0, 0, vanishError});
    patches.push_back(std::move(patch));
  }
  // Each part has a single drawn level, so the patches' list equals the whole mesh's list. The
  // copy must be made before indices is moved away.
  std::vector<std::uint32_t> patchIndices = indices;
  return std::make_shared<Mesh>(std::move(name), std::move(vertices), std::move(indices), std::move(patches),
                                std::move(patchIndices));
}

// All levels share one vertex list but go into two index lists: finest holds the fine levels
// alone, for the mesh as a whole, and patchIndices holds every level, which the patches' ranges
// refer to.
MeshPtr MeshBuilder::levelled(std::string name, const std::vector<LevelledPart>& parts) {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> finest, patchIndices;
  std::vector<MeshPatch> patches;
  // Adds one level to a patch. The level's start is the size of patchIndices before its own
  // indices go in, so it must be recorded first. The bounds grow with coarse levels too, so they
  // enclose whichever level is drawn.
  auto take = [&](const MeshBuilder& b, MeshPatch& patch, float error) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const MeshVertex& v : b.vertices_) {
      vertices.push_back(v);
      patch.enclose(v.position);
    }
    patch.levels.push_back({static_cast<std::uint32_t>(patchIndices.size()),
                            static_cast<std::uint32_t>(b.indices_.size()), error});
    for (std::uint32_t i : b.indices_) patchIndices.push_back(base + i);
  };
  for (const LevelledPart& part : parts) {
    if (part.fine.empty()) continue;
    MeshPatch patch;
    patch.clearBounds();
    // Read before take() adds the vertices; afterwards it would point past the fine level.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    take(part.fine, patch, 0);
    for (std::uint32_t i : part.fine.indices_) finest.push_back(base + i);
    if (!part.coarse.empty() && part.coarseError > 0) take(part.coarse, patch, part.coarseError);
    // Keeps the errors rising from level to level. A coarse error of 0.1 with a vanish error of
    // 0.05 adds no empty level, and neither does a vanish error of 0.
    if (part.vanishError > patch.levels.back().error) patch.levels.push_back({0, 0, part.vanishError});
    patch.coarseCasts = true;
    patches.push_back(std::move(patch));
  }
  return std::make_shared<Mesh>(std::move(name), std::move(vertices), std::move(finest), std::move(patches),
                                std::move(patchIndices));
}

// Starts from a real vertex, not from zero, so a shape away from the origin does not get bounds
// stretched to it. Positions already include their poses.
glm::vec3 MeshBuilder::boundsMin() const {
  if (vertices_.empty()) return glm::vec3(0);
  glm::vec3 lo = vertices_.front().position;
  for (const MeshVertex& v : vertices_) lo = glm::min(lo, v.position);
  return lo;
}

glm::vec3 MeshBuilder::boundsMax() const {
  if (vertices_.empty()) return glm::vec3(0);
  glm::vec3 hi = vertices_.front().position;
  for (const MeshVertex& v : vertices_) hi = glm::max(hi, v.position);
  return hi;
}

// Built on the first call and kept for the life of the program. Every caller gets the same mesh
// object, which is what lets renderers that use it batch together.
const MeshPtr& MeshBuilder::unitBox() {
  static const MeshPtr m = MeshBuilder().box({1, 1, 1}).build("box");
  return m;
}
const MeshPtr& MeshBuilder::unitCylinder() {
  static const MeshPtr m = MeshBuilder().cylinder(0.5f, 1, 20).build("cylinder");
  return m;
}
const MeshPtr& MeshBuilder::unitSphere() {
  static const MeshPtr m = MeshBuilder().sphere(0.5f, 10, 20).build("sphere");
  return m;
}
const MeshPtr& MeshBuilder::unitCapsule() {
  // The length is 2, so a y scale of 1 stands 2 m tall; halve the wanted height when scaling.
  static const MeshPtr m = MeshBuilder().capsule(0.5f, 2, 5, 16).build("capsule");
  return m;
}
const MeshPtr& MeshBuilder::unitCone() {
  static const MeshPtr m = MeshBuilder().cone(0.5f, 1, 20).build("cone");
  return m;
}
const MeshPtr& MeshBuilder::unitPlane() {
  static const MeshPtr m = MeshBuilder().plane({1, 1}).build("plane");
  return m;
}

}  // namespace fm
