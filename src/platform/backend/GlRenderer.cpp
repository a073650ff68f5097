#include "platform/backend/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_set>

#include "platform/backend/GlStream.h"
#include "platform/core/Engine.h"
#include "platform/core/Platform.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShadowBlob.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

constexpr GLuint kInstanceAttrib = 4;                      // 4..7 model matrix, 8 colour, 9 uv transform
constexpr GLuint kJointsAttrib = 10, kWeightsAttrib = 11;  // skinned meshes only

// Lighting and fog are worked out per vertex and only the texture and the shadow per pixel:
// on a software rasteriser the pixel shader is most of a frame, and at phone resolutions the
// difference is hard to see. TEXTURED, SHADOWED (the sun's shadow map), BLOBS (ShadowBlob discs),
// SKINNED and UNLIT pick the variant.
//
// Shadows only reach uShadowDistance metres ahead of the camera, fading over its last kShadowFade. A
// surface straddling that distance is drawn twice, clipped: with the shadowed variant inside it and
// the plain one beyond, so the far ground to the horizon never pays for a shadow lookup (on a
// software rasteriser a branch in the pixel shader would not save it: both sides run). "Ahead" is
// along the view, the depth the shadow map's box is fitted to; it is a plane's distance, so what is
// worked out at the corners of a triangle holds across it however large it is (a street's quad, a
// hundred metres long, gets its shadows where the distance from the eye would have left them out).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvTransform;
#if SKINNED
layout(location = 10) in uvec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
#endif
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uSunDirection;  // the way the light travels
uniform float uFogDensity;   // 0: no fog
uniform float uShadowDistance;
uniform float uClipSign;  // +1 keeps what lies within uShadowDistance, -1 what lies beyond
out vec4 vColor;
out vec2 vLight;  // x: sunlight reaching the surface 0..1, y: fog factor (1 = clear)
#if TEXTURED
out vec2 vUv;
#endif
#if SHADOWED
out vec3 vShadow;
#endif
#if SHADOWED || BLOBS
out float vShadowFade;  // 1 or more inside the shadow distance, 0 at it (clamped per pixel)
#endif
#if BLOBS
out vec3 vWorld;
#endif
// The fade, as a fraction of the shadow distance: about 4 m of the usual 25.
const float kShadowFade = 0.17;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#if SKINNED
  mat4 skin = aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
              aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w];
  vec4 world = model * (skin * vec4(aPosition, 1.0));
  vec3 normal = mat3(skin) * aNormal;
#else
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 normal = aNormal;
#endif
  float distance = length(world.xyz - uCameraPos);
  float ahead = dot(world.xyz - uCameraPos, uCameraForward);
  float f = uFogDensity * distance;
  vLight.y = exp(-f * f);
  // Only read while GL_CLIP_DISTANCE0 is on, for the draws split at the shadow distance.
  FM_CLIP(uClipSign * (uShadowDistance - ahead));
#if UNLIT
  vLight.x = 1.0;
#else
  // Cofactor matrix: the inverse transpose up to a scale, right for non-uniform scales too.
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cof * normal * sign(dot(m[0], cross(m[1], m[2]))));
  vLight.x = max(dot(n, -uSunDirection), 0.0);
#endif
#if TEXTURED
  vUv = aUv * iUvTransform.xy + iUvTransform.zw;
#endif
#if SHADOWED
  vShadow = (uShadowMatrix * world).xyz - vec3(0.0, 0.0, SHADOW_BIAS);
#endif
#if SHADOWED || BLOBS
  vShadowFade = (uShadowDistance - ahead) / (kShadowFade * uShadowDistance);
#endif
#if BLOBS
  vWorld = world.xyz;
#endif
  vColor = aColor * iColor;
  gl_Position = uViewProj * world;
}
)";

// Outside the shadow map's box the lookup reads its border, kept at the far depth, or compares a
// depth clamped to 0..1: lit, with no test of its own.
const char* kLitFragment = R"(
in vec4 vColor;
in vec2 vLight;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if SHADOWED
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
#if SHADOWED || BLOBS
in float vShadowFade;
#endif
#if BLOBS
in vec3 vWorld;
// Per blob two entries: (x, z, radius, y of its origin) and (depth below, reach above, 0, 0).
uniform vec4 uBlobs[2 * MAX_BLOBS];
uniform int uBlobCount;
#endif
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec3 uFogColor;
uniform vec4 uTint;  // premultiplied: a layer over the whole screen, laid on here (see render)
layout(location = 0) out vec4 fragColor;
#if BLOBS
// How much of the sun the blob `disc` (x, z, radius, y of its origin) with `band` (depth below,
// reach above) takes from this pixel.
float blobShade(vec4 disc, vec2 band) {
  vec2 d = (vWorld.xz - disc.xy) / disc.z;
  float inBand = step(disc.w - band.x, vWorld.y) * step(vWorld.y, disc.w + band.y);
  return inBand * (1.0 - smoothstep(0.3, 1.0, dot(d, d)));
}
#endif
void main() {
  FM_CLIP_TEST();
#if TEXTURED
  vec4 base = texture(uTexture, vUv) * vColor;
#else
  vec4 base = vColor;
#endif
#if UNLIT
  vec3 color = base.rgb;
#else
  float sun = vLight.x;
#if SHADOWED
  sun *= 1.0 - uShadowStrength * clamp(vShadowFade, 0.0, 1.0) * (1.0 - texture(uShadowMap, vShadow));
#endif
#if BLOBS
  // The first blob (mostly the only one: the player's vehicle) is read at a fixed place, and the
  // loop over the others is a variant of its own: the software rasteriser shades a loop's body at
  // least once for every pixel, even when no pixel goes round it, reading the array lane by lane.
  // With one blob the loop had been two thirds of the blob's cost, a ninth of offroad's shading.
  float shade = blobShade(uBlobs[0], uBlobs[1].xy);
#if MORE_BLOBS
  for (int i = 1; i < uBlobCount; ++i) shade = max(shade, blobShade(uBlobs[2 * i], uBlobs[2 * i + 1].xy));
#endif
  sun *= 1.0 - uShadowStrength * clamp(vShadowFade, 0.0, 1.0) * shade;
#endif
  vec3 color = base.rgb * (uAmbient + uSunColor * sun);
#endif
  // Clamped as the picture would be before a layer is blended over it.
  fragColor = vec4(uTint.rgb + clamp(mix(uFogColor, color, vLight.y), 0.0, 1.0) * (1.0 - uTint.a), base.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
#if SKINNED
layout(location = 10) in uvec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
#endif
uniform mat4 uViewProj;
void main() {
#if SKINNED
  mat4 skin = aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
              aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w];
  vec4 local = skin * vec4(aPosition, 1.0);
#else
  vec4 local = vec4(aPosition, 1.0);
#endif
  gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * local;
}
)";

const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Each pixel's ray from the near plane to the far one, unprojected per corner: it is linear across
// the screen for both projections, so it interpolates exactly and the pixels need not divide.
// The sun's wide glow at its brightest, beside its disc.
constexpr float kSkyGlow = 0.18f;

// With uAboveHorizon set the triangle is cut off at the horizon: below it the sky is the haze that
// the clear colour holds already (see renderCamera). The ray's height is linear across the screen.
const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
uniform float uAboveHorizon;
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
  vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  FM_CLIP(uAboveHorizon > 0.5 ? vRay.y : 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The scaled picture stretched over the window: one texture read a pixel, without the state a
// driver's general blit saves and restores around the same draw; the UI's plain layers over the
// whole screen (a dimming) come with it instead of as a blend of every window pixel of their own.
const char* kPresentVertex = R"(
void main() {
  gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

const char* kPresentFragment = R"(
uniform sampler2D uPicture;
uniform vec2 uWindowSize;
uniform vec4 uTint;  // premultiplied
layout(location = 0) out vec4 fragColor;
void main() { fragColor = uTint + texture(uPicture, gl_FragCoord.xy / uWindowSize) * (1.0 - uTint.a); }
)";

const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;
uniform vec4 uTint;
layout(location = 0) out vec4 fragColor;
// x to the 12th and the 600th by squaring: a software rasteriser's pow() is a logarithm and an
// exponential per pixel, over most of the sky.
float glowAndDisc(float x) {
  float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16, x64 = x32 * x32;
  float x128 = x64 * x64, x256 = x128 * x128, x512 = x256 * x256;
  return SKY_GLOW * x8 * x4 + 0.8 * x512 * x64 * x16 * x8;
}
void main() {
  FM_CLIP_TEST();
  vec3 dir = normalize(vRay);
  // A haze of the horizon colour that gives way to the sky's own over the lowest 30 degrees or so;
  // below the horizon, only haze.
  float up = max(dir.y, 0.0);
  vec3 color = mix(uHorizonColor, uSkyColor, 1.0 - exp(-5.0 * up));
  // The sun: a bright disc in a wide soft glow.
  float toSun = max(dot(dir, -uSunDirection), 0.0);
  color += uSunColor * glowAndDisc(toSun);
  fragColor = vec4(uTint.rgb + clamp(color, 0.0, 1.0) * (1.0 - uTint.a), 1.0);
}
)";

// With fog on, the sky meets the ground in the fog's own colour: fully fogged hills then melt into
// the horizon instead of standing as a wall of another colour.
glm::vec3 skyHorizon(const RenderSettings& settings) {
  return settings.fog() ? settings.fogColor() : settings.horizonColor();
}

// The six planes of a view-projection's frustum (Gribb and Hartmann), each (normal, distance) with
// the normal pointing inward.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& plane : p) plane /= glm::length(glm::vec3(plane));
  return p;
}

bool sphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
  for (const auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

// Meshes above this many triangles are cut into clusters of about kClusterTriangles each, at most
// kMaxClusterCells a side: small enough that a block of the city mostly out of view, or out of the
// shadow map's box, costs only the part that is in it.
constexpr std::size_t kClusterThreshold = 4000;
constexpr std::size_t kClusterTriangles = 300;
constexpr int kMaxClusterCells = 32;

// How many times the view's detail pixels the shadow map allows the patches that keep their
// outline when coarser (MeshPatch::coarseCasts).
constexpr float kCoarseCasterDetail = 6;

// Taken off a surface's depth in the shadow map before it is compared, against acne.
constexpr float kShadowLookupBias = 0.0015f;

// The kept shadow map's box, as a multiple of the view's: the view may move by a quarter of its
// sphere's radius (some 8 m at the usual 25 m shadow distance) before the box is made again.
constexpr float kKeptMargin = 1.25f;

// A depth texture that compares in lookups, and the framebuffer drawing into it (0 if incomplete).
GLuint makeShadowMap(int size, GLenum format, GLenum type, GLuint& texture) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), size, size, 0, GL_DEPTH_COMPONENT, type,
               nullptr);
  // Hardware comparison with linear filtering: a 2 x 2 percentage-closer filter for free.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return framebuffer;
}

// Metres from the camera that blob shadows reach (ShadowMode::Blobs).
constexpr float kBlobDistance = 15;

// Things straddling the shadow distance are drawn in two, with and without the lookup, only when
// their bounding sphere is at least this fraction of the distance.
constexpr float kSplitRadius = 0.2f;

// Fully fogged ground still stands out against the sky by about this fraction of its own contrast,
// so fog hides a coarser level's error only down to it.
constexpr float kFogContrastFloor = 0.2f;

GlRenderer::Cluster makeCluster(std::vector<MeshPatch::Level> levels, glm::vec3 bmin, glm::vec3 bmax) {
  GlRenderer::Cluster c;
  c.levels = std::move(levels);
  c.boundsMin = bmin;
  c.boundsMax = bmax;
  c.center = (bmin + bmax) * 0.5f;
  c.radius = glm::length(bmax - bmin) * 0.5f;
  return c;
}

// Sorts a mesh's triangles into a grid over its bounds (x and z: the ground plane, where big meshes
// spread) and returns each cell's index range and bounds; small meshes stay one cluster.
std::vector<GlRenderer::Cluster> clusterTriangles(const Mesh& mesh, std::vector<std::uint32_t>& out) {
  const auto& idx = mesh.indices();
  const auto& v = mesh.vertices();
  const std::size_t triangles = idx.size() / 3;
  if (triangles <= kClusterThreshold) {
    out = idx;
    return {
        makeCluster({{0, static_cast<std::uint32_t>(idx.size()), 0}}, mesh.boundsMin(), mesh.boundsMax())};
  }
  const int cells = std::clamp(static_cast<int>(std::ceil(std::sqrt(double(triangles) / kClusterTriangles))),
                               2, kMaxClusterCells);
  const glm::vec3 lo = mesh.boundsMin(), size = glm::max(mesh.boundsMax() - lo, glm::vec3(1e-3f));
  std::vector<std::vector<std::uint32_t>> buckets(static_cast<std::size_t>(cells) * cells);
  for (std::size_t t = 0; t < triangles; ++t) {
    const glm::vec3 c =
        (v[idx[3 * t]].position + v[idx[3 * t + 1]].position + v[idx[3 * t + 2]].position) / 3.0f;
    const int cx = std::clamp(static_cast<int>((c.x - lo.x) / size.x * cells), 0, cells - 1);
    const int cz = std::clamp(static_cast<int>((c.z - lo.z) / size.z * cells), 0, cells - 1);
    auto& b = buckets[static_cast<std::size_t>(cz) * cells + cx];
    b.insert(b.end(), {idx[3 * t], idx[3 * t + 1], idx[3 * t + 2]});
  }
  std::vector<GlRenderer::Cluster> clusters;
  out.clear();
  out.reserve(idx.size());
  for (const auto& b : buckets) {
    if (b.empty()) continue;
    glm::vec3 bmin = v[b[0]].position, bmax = bmin;
    for (std::uint32_t i : b) {
      bmin = glm::min(bmin, v[i].position);
      bmax = glm::max(bmax, v[i].position);
    }
    clusters.push_back(makeCluster(
        {{static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(b.size()), 0}}, bmin, bmax));
    out.insert(out.end(), b.begin(), b.end());
  }
  return clusters;
}

// A patched mesh draws from its patch indices, one cluster per patch.
std::vector<GlRenderer::Cluster> patchClusters(const Mesh& mesh, std::vector<std::uint32_t>& out) {
  out = mesh.patchIndices();
  std::vector<GlRenderer::Cluster> clusters;
  clusters.reserve(mesh.patches().size());
  for (const MeshPatch& p : mesh.patches()) {
    clusters.push_back(makeCluster(p.levels, p.boundsMin, p.boundsMax));
    clusters.back().castsShadows = p.castsShadows;
    clusters.back().coarseCasts = p.coarseCasts;
  }
  return clusters;
}

// Indices of `clusters` in 16 bits, at the same places as in `wide`: half the memory of the index
// buffer. A mesh with more vertices than 16 bits can number (the offroad ground) still fits when no
// cluster's triangles span that many: each cluster's indices then count from its own first vertex
// (its baseVertex), where its draws point the vertex attributes, as OpenGL ES 3.0 has no base
// vertex for them. A skinned mesh gets no bases (its joints would have to be pointed too). False,
// leaving the clusters as they were, where the indices do not fit.
bool narrowIndices(const std::vector<std::uint32_t>& wide, std::size_t vertexCount, bool skinned,
                   std::vector<GlRenderer::Cluster>& clusters, std::vector<std::uint16_t>& out,
                   bool& rebased) {
  constexpr std::uint32_t kSpan = 1u << 16;
  rebased = vertexCount > kSpan;
  if (rebased && skinned) return false;
  std::vector<std::uint32_t> bases(clusters.size(), 0);
  if (rebased) {
    // Two clusters sharing indices could not have bases of their own.
    struct Range {
      std::uint32_t first, end;
      std::size_t cluster;
    };
    std::vector<Range> ranges;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
      std::uint32_t lo = ~0u, hi = 0;
      for (const MeshPatch::Level& l : clusters[c].levels) {
        ranges.push_back({l.firstIndex, l.firstIndex + l.indexCount, c});
        for (std::uint32_t i = l.firstIndex; i < l.firstIndex + l.indexCount; ++i) {
          lo = std::min(lo, wide[i]);
          hi = std::max(hi, wide[i]);
        }
      }
      if (lo > hi) lo = hi = 0;
      if (hi - lo >= kSpan) return false;
      bases[c] = lo;
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    for (std::size_t r = 1; r < ranges.size(); ++r)
      if (ranges[r].first < ranges[r - 1].end && ranges[r].cluster != ranges[r - 1].cluster) return false;
  }
  out.assign(wide.size(), 0);
  if (!rebased) {
    for (std::size_t i = 0; i < wide.size(); ++i) out[i] = static_cast<std::uint16_t>(wide[i]);
    return true;
  }
  for (std::size_t c = 0; c < clusters.size(); ++c) {
    clusters[c].baseVertex = bases[c];
    for (const MeshPatch::Level& l : clusters[c].levels)
      for (std::uint32_t i = l.firstIndex; i < l.firstIndex + l.indexCount; ++i)
        out[i] = static_cast<std::uint16_t>(wide[i] - bases[c]);
  }
  return true;
}

struct Viewport {
  GLint x, y;
  GLsizei w, h;
};

Viewport pixelRect(const ViewportRect& r, glm::ivec2 size) {
  const GLint x0 = static_cast<GLint>(std::lround(r.x * size.x)),
              y0 = static_cast<GLint>(std::lround(r.y * size.y));
  const GLint x1 = static_cast<GLint>(std::lround((r.x + r.width) * size.x));
  const GLint y1 = static_cast<GLint>(std::lround((r.y + r.height) * size.y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

GlRenderer::GlRenderer(Log& log, GlTextureCache& textures, Options options)
    : log_(log), textures_(textures), options_(options) {
  // One variant now, so that a renderer whose programs cannot compile says so at once; the others
  // as they are first drawn.
  makeLitProgram(kTextured);
  valid_ = lit_[kTextured].program.valid();
  const std::string depthDefines = "#define SKINNED 0\n";
  const std::string skinnedDefines =
      "#define SKINNED 1\n#define MAX_JOINTS " + std::to_string(kMaxJoints) + "\n";
  depth_ = GlProgram((depthDefines + kDepthVertex).c_str(), kDepthFragment, "shadow", log);
  depthSkinned_ = GlProgram((skinnedDefines + kDepthVertex).c_str(), kDepthFragment, "skinned shadow", log);
  sky_ = GlProgram(kSkyVertex, ("#define SKY_GLOW " + std::to_string(kSkyGlow) + "\n" + kSkyFragment).c_str(),
                   "sky", log);
  present_ = GlProgram(kPresentVertex, kPresentFragment, "present", log);
  valid_ = valid_ && depth_.valid() && depthSkinned_.valid() && sky_.valid() && present_.valid();
  if (!valid_) return;
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &skyVao_);
  if (options_.shadowMapSize > 0) {
    // Sixteen bits are plenty: the maps' depth ranges are some 130 and 160 m, so 2 to 2.5 mm a step,
    // well under the lookup's bias.
    shadowFramebuffer_ =
        makeShadowMap(options_.shadowMapSize, GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, shadowTexture_);
    if (!shadowFramebuffer_)
      log_.warning("RENDER: the shadow map framebuffer is incomplete; drawing without shadows");
    keptPossible_ = shadowFramebuffer_ != 0;
  }
}

void GlRenderer::compileCommonVariants() {
  std::vector<int> common = {0, kUnlit, kUnlit | kTextured, kTextured | kSkinned};
  if (shadowFramebuffer_)
    common.insert(common.end(), {kShadowed, kShadowed | kTextured, kShadowed | kTextured | kSkinned});
  for (const int v : common)
    if (!lit_[v].made) makeLitProgram(v);
}

GlRenderer::~GlRenderer() {
  for (auto& [key, m] : meshes_) releaseMesh(m);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (keptFramebuffer_) glDeleteFramebuffers(1, &keptFramebuffer_);
  if (keptTexture_) glDeleteTextures(1, &keptTexture_);
  if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
}

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const MeshPtr& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  if (g.vao && g.owner.lock() == mesh) return &g;
  if (mesh->cpuCopyReleased()) {
    // Another renderer had it and freed the CPU copy: nothing left to upload.
    if (warnedReleased_.insert(mesh->name()).second)
      log_.warning("RENDER: mesh '" + mesh->name() + "' was released by another renderer; not drawn");
    if (!g.vao) meshes_.erase(mesh.get());
    return nullptr;
  }
  // A part may now be another mesh's at the same address.
  shadowContents_.clear();
  keptContents_.clear();
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.owner = mesh;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(MeshVertex)),
               mesh->vertices().data(), GL_STATIC_DRAW);
  std::vector<std::uint32_t> indices;
  g.clusters = mesh->patches().empty() ? clusterTriangles(*mesh, indices) : patchClusters(*mesh, indices);
  std::vector<std::uint16_t> narrow;
  const bool fits =
      narrowIndices(indices, mesh->vertices().size(), mesh->skinned(), g.clusters, narrow, g.rebased);
  g.rebased = fits && g.rebased;
  g.indexType = fits ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  g.indexSize = fits ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * g.indexSize),
               fits ? static_cast<const void*>(narrow.data()) : indices.data(), GL_STATIC_DRAW);
  for (GLuint a = 0; a <= 3; ++a) glEnableVertexAttribArray(a);
  pointVertexAttributes(0);
  for (GLuint a = kInstanceAttrib; a <= kInstanceAttrib + 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  if (mesh->skinned()) {
    if (!g.skinVbo) glGenBuffers(1, &g.skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->skin().size() * sizeof(VertexSkin)),
                 mesh->skin().data(), GL_STATIC_DRAW);
    const auto skinStride = static_cast<GLsizei>(sizeof(VertexSkin));
    glEnableVertexAttribArray(kJointsAttrib);
    glVertexAttribIPointer(kJointsAttrib, 4, GL_UNSIGNED_BYTE, skinStride,
                           reinterpret_cast<void*>(offsetof(VertexSkin, joints)));
    glEnableVertexAttribArray(kWeightsAttrib);
    glVertexAttribPointer(kWeightsAttrib, 4, GL_FLOAT, GL_FALSE, skinStride,
                          reinterpret_cast<void*>(offsetof(VertexSkin, weights)));
  }
  glBindVertexArray(0);
  // The browser's renderer uploads everything again after a lost WebGL context: it keeps the copy.
  if (!kBrowserBuild) mesh->uploaded();
  return &g;
}

void GlRenderer::pointVertexAttributes(std::size_t baseVertex) {
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  const std::size_t base = baseVertex * sizeof(MeshVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshVertex, position)));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshVertex, normal)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshVertex, uv)));
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshVertex, color)));
}

void GlRenderer::bindInstanceAttributes(std::size_t byteOffset) {
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(
        kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(byteOffset + offsetof(Instance, model) + c * sizeof(glm::vec4)));
  glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(byteOffset + offsetof(Instance, color)));
  glVertexAttribPointer(kInstanceAttrib + 5, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(byteOffset + offsetof(Instance, uvTransform)));
}

namespace {

// Renderers looked at ahead of the one being collected (see collectItems).
constexpr std::size_t kPrefetchAhead = 8;

// Asks the memory for every cache line of an object, ahead of its use.
template <class T>
void prefetch(const T* object) {
  if (!object) return;
  const char* bytes = reinterpret_cast<const char*>(object);
  for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(bytes + at);
}

}  // namespace

void GlRenderer::collectItems(Engine& engine) {
  items_.clear();
  jointMatrices_.clear();
  // Copies of a kind are made one after another, so the renderer before usually has the same mesh
  // and material: look each up once per run of them.
  const Mesh* lastMesh = nullptr;
  GpuMesh* lastGpu = nullptr;
  const Texture* lastTexture = nullptr;
  GLuint lastTextureId = textures_.white();  // what no texture draws with
  const auto& renderers = RenderWorld::of(engine).renderers();
  for (std::size_t n = 0; n < renderers.size(); ++n) {
    // The renderers and their objects lie all over the heap, and the rasteriser's threads push
    // them out of the caches between frames: with offroad's 5,000 renderers most of this loop
    // was waiting for memory. Each is asked for a few renderers ahead, its object after it.
    if (n + 2 * kPrefetchAhead < renderers.size()) prefetch(renderers[n + 2 * kPrefetchAhead].get());
    if (n + kPrefetchAhead < renderers.size())
      if (const MeshRenderer* ahead = renderers[n + kPrefetchAhead].get()) prefetch(&ahead->gameObject());
    MeshRenderer* r = renderers[n].get();
    if (!r->isActiveAndEnabled() || r->gameObject().destroyed() || !r->mesh() || r->mesh()->empty()) continue;
    const Material& m = *r->material();
    Item it;
    if (r->mesh().get() != lastMesh) {
      lastMesh = r->mesh().get();
      lastGpu = gpuMesh(r->mesh());
    }
    it.mesh = lastGpu;
    if (!it.mesh) continue;
    if (m.mainTexture.get() != lastTexture) {
      lastTexture = m.mainTexture.get();
      lastTextureId = textures_.texture(m.mainTexture);
    }
    it.texture = lastTextureId;
    it.model = r->worldMatrix();
    it.color = m.color;
    it.uvTransform = {m.textureScale, m.textureOffset};
    it.scale = std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                         glm::length(glm::vec3(it.model[2]))});
    it.unlit = m.unlit;
    it.transparent = m.color.a < 0.999f;
    it.castShadows = r->castShadows() && !it.transparent;
    it.depth = 0;
    it.level = 0;
    it.receives = false;
    it.beyond = false;
    it.skin = -1;
    it.still = r->movedStamp() <= stillBefore_;
    // A skinned renderer draws on its own with its joints' matrices for this frame. Its limbs
    // reach past the bind pose's bounds, so it is culled with a wider sphere.
    float reach = 1;
    if (r->skinned() && r->mesh()->skinned()) {
      if (r->joints().size() <= static_cast<std::size_t>(kMaxJoints)) {
        r->jointMatrices(jointScratch_);
        it.skin = static_cast<int>(jointMatrices_.size());
        jointMatrices_.insert(jointMatrices_.end(), jointScratch_.begin(), jointScratch_.end());
        jointMatrices_.resize(jointMatrices_.size() + (kMaxJoints - jointScratch_.size()), glm::mat4(1));
        reach = 1.6f;
      } else if (reportedJoints_.insert(r->mesh().get()).second) {
        log_.warning("RENDER: mesh '" + r->mesh()->name() + "' has more than " + std::to_string(kMaxJoints) +
                     " joints; drawing it in its bind pose");
      }
    }
    // The world box of a local box: its centre moved, its half size through the absolute values
    // of the model's axes (the box round all eight moved corners, for a fraction of the work).
    const glm::mat3 axes(it.model);
    const glm::mat3 spread(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
    for (const Cluster& c : it.mesh->clusters) {
      it.cluster = &c;
      it.center = glm::vec3(it.model * glm::vec4(c.center, 1));
      it.radius = c.radius * it.scale * reach;
      it.boxMin = it.boxMax = it.center;
      if (c.levels.size() > 1) {
        const glm::vec3 half = spread * ((c.boundsMax - c.boundsMin) * 0.5f);
        it.boxMin = it.center - half;
        it.boxMax = it.center + half;
      }
      items_.push_back(it);
    }
  }
}

GlRenderer::DetailView GlRenderer::detailView(const Camera& camera, float viewportHeight,
                                              float fogDensity) const {
  DetailView v;
  v.detailPixels = camera.maximumDetailPixels() > 0 ? std::min(detailPixels_, camera.maximumDetailPixels())
                                                    : detailPixels_;
  v.eye = camera.transform().position();
  v.nearClip = camera.nearClip();
  v.fogDensity = fogDensity;
  if (camera.orthographic())
    v.pixelsPerMetre = viewportHeight / (2 * camera.orthographicSize());
  else
    v.pixelsPerRadian = viewportHeight * 0.5f / std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
  return v;
}

bool GlRenderer::tooSmall(const Item& item, const DetailView& view, float minimumPixels) {
  // Only whole objects: a patch or cluster of a big mesh is part of something larger.
  if (minimumPixels <= 0 || item.mesh->clusters.size() > 1) return false;
  const float distance = std::max(item.depth - item.radius, view.nearClip);
  const float pixelsPerMetre =
      view.pixelsPerRadian > 0 ? view.pixelsPerRadian / distance : view.pixelsPerMetre;
  return 2 * item.radius * pixelsPerMetre < minimumPixels;
}

std::size_t GlRenderer::levelFor(const Item& item, const DetailView& view) const {
  const auto& levels = item.cluster->levels;
  if (levels.size() < 2) return 0;
  // The nearest point of the patch: it shows the error largest and the least fogged.
  const glm::vec3 gap = glm::max(glm::max(item.boxMin - view.eye, view.eye - item.boxMax), glm::vec3(0));
  const float distance = std::max(glm::length(gap), view.nearClip);
  const float pixelsPerMetre =
      view.pixelsPerRadian > 0 ? view.pixelsPerRadian / distance : view.pixelsPerMetre;
  float contrast = 1;
  if (view.fogDensity > 0) {
    const float f = view.fogDensity * distance;
    contrast = std::max(std::exp(-f * f), kFogContrastFloor);
  }
  // The largest error, in the mesh's own metres, that stays under the detail pixels on screen.
  const float allowed = view.detailPixels / (pixelsPerMetre * contrast * item.scale);
  std::size_t level = 0;
  while (level + 1 < levels.size() && levels[level + 1].error <= allowed) ++level;
  return level;
}

void GlRenderer::makeLitProgram(int v) {
  LitProgram& p = lit_[v];
  p.made = true;
  // Unlit surfaces take no shadows; a surface takes one kind of them.
  if ((v & kUnlit) && (v & (kShadowed | kBlobs))) return;
  if ((v & kShadowed) && (v & kBlobs)) return;
  if ((v & kMoreBlobs) && !(v & kBlobs)) return;
  const std::string defines =
      std::string("#define TEXTURED ") + (v & kTextured ? "1" : "0") + "\n#define SHADOWED " +
      (v & kShadowed ? "1" : "0") + "\n#define BLOBS " + (v & kBlobs ? "1" : "0") + "\n#define MORE_BLOBS " +
      (v & kMoreBlobs ? "1" : "0") + "\n#define UNLIT " + (v & kUnlit ? "1" : "0") + "\n#define SKINNED " +
      (v & kSkinned ? "1" : "0") + "\n#define MAX_JOINTS " + std::to_string(kMaxJoints) +
      "\n#define MAX_BLOBS " + std::to_string(kMaxBlobs) + "\n#define SHADOW_BIAS " +
      std::to_string(kShadowLookupBias) + "\n";
  p.program = GlProgram((defines + kLitVertex).c_str(), (defines + kLitFragment).c_str(), "scene", log_);
  if (!p.program.valid()) return;
  p.viewProj = p.program.uniform("uViewProj");
  p.shadowMatrix = p.program.uniform("uShadowMatrix");
  p.cameraPos = p.program.uniform("uCameraPos");
  p.cameraForward = p.program.uniform("uCameraForward");
  p.sunDirection = p.program.uniform("uSunDirection");
  p.fogDensity = p.program.uniform("uFogDensity");
  p.sunColor = p.program.uniform("uSunColor");
  p.ambient = p.program.uniform("uAmbient");
  p.shadowStrength = p.program.uniform("uShadowStrength");
  p.fogColor = p.program.uniform("uFogColor");
  p.tint = p.program.uniform("uTint");
  p.joints = p.program.uniform("uJoints");
  p.shadowDistance = p.program.uniform("uShadowDistance");
  p.clipSign = p.program.uniform("uClipSign");
  p.blobs = p.program.uniform("uBlobs");
  p.blobCount = p.program.uniform("uBlobCount");
  p.program.use();
  glUniform1i(p.program.uniform("uTexture"), 0);
  glUniform1i(p.program.uniform("uShadowMap"), 1);
}

GlRenderer::LitProgram* GlRenderer::litProgram(int variant) {
  LitProgram& p = lit_[variant];
  if (!p.made) makeLitProgram(variant);
  if (!p.program.valid()) return nullptr;
  p.program.use();
  if (p.cameraPass != cameraPass_) {
    p.cameraPass = cameraPass_;
    const CameraUniforms& u = cameraUniforms_;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(u.viewProj));
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(u.eye));
    glUniform3fv(p.cameraForward, 1, glm::value_ptr(u.forward));
    glUniform3fv(p.sunDirection, 1, glm::value_ptr(u.sunDirection));
    glUniform3fv(p.sunColor, 1, glm::value_ptr(u.sunColor));
    glUniform3fv(p.ambient, 1, glm::value_ptr(u.ambient));
    glUniform1f(p.shadowStrength, u.shadowStrength);
    glUniform3fv(p.fogColor, 1, glm::value_ptr(u.fogColor));
    glUniform4fv(p.tint, 1, glm::value_ptr(passTint_));
    glUniform1f(p.fogDensity, u.fogDensity);
    glUniform1f(p.shadowDistance, shadowDistance_);
    if (p.blobs >= 0) {
      if (!blobs_.empty())
        glUniform4fv(p.blobs, static_cast<GLsizei>(blobs_.size()), glm::value_ptr(blobs_.front()));
      glUniform1i(p.blobCount, static_cast<GLint>(blobs_.size() / 2));
    }
  }
  return &p;
}

void GlRenderer::drawItems(const std::vector<std::size_t>& orderIn, bool depthOnly, bool sortByKey) {
  if (orderIn.empty()) return;
  std::vector<std::size_t> order = orderIn;
  // One draw takes consecutive items of one cluster at one level; the scene pass also needs one
  // texture and one program.
  // Instances wholly inside the shadow distance, straddling it, and wholly beyond it (or out of the
  // shadow's reach) also draw apart: one straddler would otherwise have the whole run drawn twice.
  const auto shadowClass = [](const Item& it) { return !it.receives ? 2 : it.beyond ? 1 : 0; };
  const auto sameDraw = [&](const Item& a, const Item& b) {
    return a.cluster == b.cluster && a.level == b.level && a.skin < 0 && b.skin < 0 &&
           (depthOnly || (a.texture == b.texture && a.unlit == b.unlit && shadowClass(a) == shadowClass(b)));
  };
  // Instances draw in order, so near to far inside each batch lets the depth test skip the shading
  // of what is hidden (on a software rasteriser most of the frame's cost).
  if (sortByKey) {
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const Item &x = items_[a], &y = items_[b];
      if (x.cluster != y.cluster) return x.cluster < y.cluster;
      if (x.level != y.level) return x.level < y.level;
      if (x.texture != y.texture) return x.texture < y.texture;
      if (x.unlit != y.unlit) return x.unlit < y.unlit;
      if (!depthOnly && shadowClass(x) != shadowClass(y)) return shadowClass(x) < shadowClass(y);
      return x.depth < y.depth;
    });
    // Then the batches themselves near to far, by their nearest instance (the terrain's patches).
    struct Run {
      std::size_t begin, end;
      float depth;
      bool skinned;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Item& it = items_[order[i]];
      if (runs.empty() || !sameDraw(items_[order[runs.back().begin]], it))
        runs.push_back({i, i + 1, it.depth, it.skin >= 0});
      else
        runs.back().end = i + 1;
    }
    // The shadow pass draws the skinned casters last, so that it changes program once.
    std::stable_sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
      if (depthOnly && a.skinned != b.skinned) return b.skinned;
      return a.depth < b.depth;
    });
    std::vector<std::size_t> sorted;
    sorted.reserve(order.size());
    for (const Run& r : runs) sorted.insert(sorted.end(), order.begin() + r.begin, order.begin() + r.end);
    order.swap(sorted);
  }
  instances_.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Item& it = items_[order[i]];
    instances_[i] = {it.model, it.color, it.uvTransform};
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  streamToBuffer(GL_ARRAY_BUFFER, instances_.data(), instances_.size() * sizeof(Instance), instanceCapacity_);
  int bound = -1;
  // False when the variant's program does not compile: its surfaces are left out.
  auto use = [&](int variant, float clipSign, const glm::mat4* joints) {
    LitProgram* p = nullptr;
    if (variant != bound) {
      p = litProgram(variant);
      if (!p) return false;
      bound = variant;
    } else {
      p = &lit_[variant];
    }
    glUniform1f(p->clipSign, clipSign);
    if (joints) glUniformMatrix4fv(p->joints, kMaxJoints, GL_FALSE, glm::value_ptr(*joints));
    return true;
  };
  std::size_t start = 0;
  while (start < order.size()) {
    const Item& first = items_[order[start]];
    // A run's copies share their place against the shadow distance (see sameDraw); copies
    // straddling it are drawn in two, split at that distance.
    const bool receives = first.receives, beyond = !first.receives || first.beyond;
    std::size_t end = start + 1;
    while (end < order.size() && sameDraw(first, items_[order[end]])) ++end;
    glBindVertexArray(first.mesh->vao);
    if (first.mesh->rebased) {
      glBindBuffer(GL_ARRAY_BUFFER, first.mesh->vbo);
      pointVertexAttributes(first.cluster->baseVertex);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    }
    bindInstanceAttributes(start * sizeof(Instance));
    const glm::mat4* joints =
        first.skin >= 0 ? &jointMatrices_[static_cast<std::size_t>(first.skin)] : nullptr;
    const MeshPatch::Level& level = first.cluster->levels[first.level];
    const auto count = static_cast<GLsizei>(end - start);
    auto draw = [&] {
      glDrawElementsInstanced(
          GL_TRIANGLES, static_cast<GLsizei>(level.indexCount), first.mesh->indexType,
          reinterpret_cast<void*>(static_cast<std::size_t>(level.firstIndex) * first.mesh->indexSize), count);
      ++stats_.drawCalls;
      stats_.instances += count;
      const int triangles = static_cast<int>(level.indexCount / 3) * count;
      stats_.triangles += triangles;
      if (!depthOnly && options_.flushTriangles > 0 &&
          (trianglesSinceFlush_ += triangles) >= options_.flushTriangles) {
        glFlush();
        trianglesSinceFlush_ = 0;
      }
    };
    if (depthOnly) {
      // The shadow pass switches to the skinning program for a skinned caster and back after it.
      const int variant = joints ? 1 : 0;
      if (variant != bound) {
        GlProgram& p = joints ? depthSkinned_ : depth_;
        p.use();
        glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(depthViewProj_));
        bound = variant;
      }
      if (joints)
        glUniformMatrix4fv(depthSkinned_.uniform("uJoints"), kMaxJoints, GL_FALSE, glm::value_ptr(*joints));
      draw();
      start = end;
      continue;
    }
    const int plain = (first.texture != textures_.white() ? kTextured : 0) | (first.unlit ? kUnlit : 0) |
                      (joints ? kSkinned : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, first.texture);
    if (!receives || first.unlit || !receiverVariant_) {
      if (use(plain, 0, joints)) draw();
    } else if (!beyond) {
      if (use(plain | receiverVariant_, 0, joints)) draw();
      ++stats_.shadowedDraws;
    } else {
      glEnable(GL_CLIP_DISTANCE0);
      if (use(plain | receiverVariant_, 1, joints)) draw();
      if (use(plain, -1, joints)) draw();
      glDisable(GL_CLIP_DISTANCE0);
      ++stats_.shadowedDraws;
      ++stats_.splitDraws;
    }
    start = end;
  }
  glBindVertexArray(0);
}

bool GlRenderer::receivesShadow(const Item& item) const {
  if (receiverVariant_ == kShadowed) return sphereVisible(shadowPlanes_, item.center, item.radius);
  for (std::size_t b = 0; b < blobs_.size(); b += 2) {
    const glm::vec4 disc = blobs_[b], band = blobs_[b + 1];
    const glm::vec3 centre(disc.x, disc.w + 0.5f * (band.y - band.x), disc.y);
    const float reach = glm::length(glm::vec2(disc.z, 0.5f * (band.x + band.y)));
    if (glm::distance(centre, item.center) < reach + item.radius) return true;
  }
  return false;
}

void GlRenderer::collectBlobs(Engine& engine, const glm::vec3& eye) {
  struct Near {
    float distance;
    glm::vec4 disc, band;
  };
  std::vector<Near> found;
  for (const auto& h : RenderWorld::of(engine).blobs()) {
    ShadowBlob* b = h.get();
    if (!b->isActiveAndEnabled() || b->gameObject().destroyed() || b->radius <= 0) continue;
    const glm::vec3 p = b->transform().position();
    const float d = glm::distance(p, eye);
    if (d - b->radius > shadowDistance_) continue;
    found.push_back(
        {d, {p.x, p.z, b->radius, p.y}, {std::max(0.0f, b->depth), std::max(0.0f, b->reach), 0, 0}});
  }
  std::sort(found.begin(), found.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
  if (found.size() > static_cast<std::size_t>(kMaxBlobs)) found.resize(kMaxBlobs);
  for (const Near& n : found) blobs_.insert(blobs_.end(), {n.disc, n.band});
}

void GlRenderer::renderShadowMap(Engine& engine, const glm::vec3& lightDir) {
  Camera* view = shadowCamera_;
  if (!view) return;
  // A sphere around the first shadowDistance metres of the view, so the map does not change size
  // as the camera turns; its centre snaps to whole texels so shadow edges do not crawl.
  const float dist = shadowDistance_;
  const float ty = view->orthographic() ? view->orthographicSize() / dist
                                        : std::tan(glm::radians(view->fieldOfView()) * 0.5f);
  const float radius =
      std::sqrt(0.25f * dist * dist + dist * dist * ty * ty * (1 + view->aspect() * view->aspect()));
  const glm::vec3 center = view->transform().position() + view->transform().forward() * (dist * 0.5f);
  const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 rotation = glm::lookAtLH(glm::vec3(0), lightDir, up);
  const glm::mat4 bias =
      glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  // The light's box round `ls` (in the light's axes), snapped to whole texels of a map; along the
  // light too (the depth range has room to spare), so that a camera that barely moves leaves the
  // box where it was and a still scene keeps its map.
  const auto lightBox = [&](glm::vec3 ls, float boxRadius, glm::vec3* snapped) {
    const float texel = 2 * boxRadius / static_cast<float>(options_.shadowMapSize);
    ls = glm::floor(ls / texel) * texel;
    if (snapped) *snapped = ls;
    const glm::vec3 c = glm::vec3(glm::inverse(rotation) * glm::vec4(ls, 1));
    const float depthRange = boxRadius * 4;
    const glm::mat4 lightView = glm::lookAtLH(c - lightDir * (depthRange * 0.5f), c, up);
    return glm::orthoLH_NO(-boxRadius, boxRadius, -boxRadius, boxRadius, 0.0f, depthRange) * lightView;
  };
  const glm::vec3 ls = glm::vec3(rotation * glm::vec4(center, 1));
  const glm::mat4 lightViewProj = lightBox(ls, radius, nullptr);
  shadowPlanes_ = frustumPlanes(lightViewProj);

  // The kept box stays while the view's sphere is inside it (its depth range is twice its radius
  // each way, as the view's).
  if (keptPossible_) {
    const glm::vec3 off = glm::abs(ls - keptCentre_);
    const float room = keptViewRadius_ * (kKeptMargin - 1);
    const bool holds = keptViewRadius_ == radius && keptLightDir_ == lightDir && off.x <= room &&
                       off.y <= room && off.z <= 2 * room;
    if (!holds) {
      keptViewProj_ = lightBox(ls, radius * kKeptMargin, &keptCentre_);
      keptPlanes_ = frustumPlanes(keptViewProj_);
      keptViewRadius_ = radius;
      keptLightDir_ = lightDir;
    }
  }
  // Patches cast at the level the view draws them at, so the ground meets its own shadow; those
  // whose coarser levels keep their outline cast coarser still (a block's shadow on the street
  // looks the same from its plain stand-in, for a few dozen triangles instead of thousands). Only
  // those and things of one level may go into the kept map, whose levels stay as they were drawn.
  const RenderSettings& settings = RenderSettings::of(engine);
  const DetailView detail =
      detailView(*view, view->pixelSize().y, settings.fog() ? settings.fogDensity() : 0.0f);
  DetailView coarse = detail;
  coarse.detailPixels *= kCoarseCasterDetail;
  std::vector<std::size_t> casters, kept;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    if (!it.castShadows || !it.cluster->castsShadows) continue;
    const bool keepable = keptPossible_ && it.still && it.skin < 0 &&
                          (it.cluster->coarseCasts || it.cluster->levels.size() < 2);
    if (keepable ? !sphereVisible(keptPlanes_, it.center, it.radius)
                 : !sphereVisible(shadowPlanes_, it.center, it.radius))
      continue;
    it.depth = glm::dot(it.center, lightDir);
    (keepable ? kept : casters).push_back(i);
  }

  const auto listed = [&](std::vector<unsigned char>& contents, const glm::mat4& box,
                          const std::vector<std::size_t>& list, bool withLevels) {
    contents.clear();
    const auto add = [&](const auto& value) {
      const std::size_t at = contents.size();
      contents.resize(at + sizeof value);
      std::memcpy(contents.data() + at, &value, sizeof value);
    };
    add(box);
    for (std::size_t i : list) {
      const Item& it = items_[i];
      add(it.cluster);
      add(it.model);
      if (!withLevels) continue;
      add(it.level);
      if (it.skin >= 0)
        for (int j = 0; j < kMaxJoints; ++j) add(jointMatrices_[static_cast<std::size_t>(it.skin + j)]);
    }
  };
  const auto withTriangles = [&](std::vector<std::size_t>& list) {
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](std::size_t i) { return items_[i].cluster->levels[items_[i].level].indexCount == 0; }),
               list.end());
  };
  shadowsThisFrame_ = true;
  if (!kept.empty() && !keptFramebuffer_) {
    // Made when something still first casts into it, and let go at a scene's load (see render):
    // offroad's ground casts at the view's levels, so a drive there has nothing to keep. As many
    // texels as the other map over its larger box: still things' shadows come out a quarter
    // coarser, for the memory of one 24-bit map between the two.
    keptFramebuffer_ =
        makeShadowMap(options_.shadowMapSize, GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, keptTexture_);
    if (!keptFramebuffer_) {
      log_.warning("RENDER: the kept shadow map framebuffer is incomplete; drawing every caster each frame");
      glDeleteTextures(1, &keptTexture_);
      keptTexture_ = 0;
      keptPossible_ = false;
      for (std::size_t i : kept)
        if (sphereVisible(shadowPlanes_, items_[i].center, items_[i].radius)) casters.push_back(i);
      kept.clear();
    }
    keptContents_.clear();
  }
  keptInUse_ = keptFramebuffer_ && !kept.empty();
  // The lookups read one map: the per-frame one, over the kept one's box when there is one.
  const glm::mat4& box = keptInUse_ ? keptViewProj_ : lightViewProj;
  shadowMatrix_ = bias * box;
  if (keptInUse_) {
    listed(shadowScratch_, keptViewProj_, kept, false);
    if (shadowScratch_ != keptContents_) {
      keptContents_.swap(shadowScratch_);
      for (std::size_t i : kept)
        items_[i].level = levelFor(items_[i], items_[i].cluster->coarseCasts ? coarse : detail);
      withTriangles(kept);
      drawShadowMap(keptFramebuffer_, keptViewProj_, kept, true);
      overKept_ = false;
    }
  } else {
    overKept_ = false;
  }

  for (std::size_t i : casters)
    items_[i].level = levelFor(items_[i], items_[i].cluster->coarseCasts ? coarse : detail);
  withTriangles(casters);
  listed(shadowScratch_, box, casters, true);
  if (keptInUse_ && !overKept_) shadowContents_.clear();
  if (shadowScratch_ == shadowContents_) return;
  shadowContents_.swap(shadowScratch_);
  if (!keptInUse_) {
    drawShadowMap(shadowFramebuffer_, lightViewProj, casters, true);
    return;
  }
  // Over the kept map: the texels the last frame's casters drew into are copied back from it (all
  // of it after it was drawn again), and this frame's casters are drawn on top.
  const int size = options_.shadowMapSize;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_);
  glDisable(GL_SCISSOR_TEST);
  if (!overKept_) castRects_.assign(1, glm::ivec4(0, 0, size, size));
  for (const glm::ivec4& r : castRects_)
    glBlitFramebuffer(r.x, r.y, r.z, r.w, r.x, r.y, r.z, r.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  castRects_ = footprints(casters, keptViewProj_, keptViewRadius_ * kKeptMargin);
  drawShadowMap(shadowFramebuffer_, keptViewProj_, casters, false);
  overKept_ = true;
}

std::vector<glm::ivec4> GlRenderer::footprints(const std::vector<std::size_t>& casters,
                                               const glm::mat4& lightViewProj, float boxRadius) const {
  const int size = options_.shadowMapSize;
  const float texelsPerMetre = static_cast<float>(size) / (2 * boxRadius);
  std::vector<glm::ivec4> rects;
  for (std::size_t i : casters) {
    const Item& it = items_[i];
    const glm::vec4 c = lightViewProj * glm::vec4(it.center, 1);  // orthographic: w is 1
    const glm::vec2 at = (glm::vec2(c) * 0.5f + 0.5f) * static_cast<float>(size);
    // A texel more each way than the sphere covers, for the rasteriser's rounding.
    const float reach = it.radius * texelsPerMetre + 1;
    glm::ivec4 r(glm::floor(at - reach), glm::ceil(at + reach));
    r = glm::clamp(r, glm::ivec4(0), glm::ivec4(size));
    if (r.x >= r.z || r.y >= r.w) continue;
    // Overlapping footprints become one (the rickshaw's parts, a person's limbs).
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t k = 0; k < rects.size(); ++k) {
        const glm::ivec4& o = rects[k];
        if (r.x > o.z || o.x > r.z || r.y > o.w || o.y > r.w) continue;
        r = glm::ivec4(glm::min(glm::ivec2(r), glm::ivec2(o)),
                       glm::max(glm::ivec2(r.z, r.w), glm::ivec2(o.z, o.w)));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(k));
        merged = true;
        break;
      }
    }
    rects.push_back(r);
  }
  return rects;
}

void GlRenderer::drawShadowMap(GLuint framebuffer, const glm::mat4& lightViewProj,
                               const std::vector<std::size_t>& casters, bool clear) {
  const int size = options_.shadowMapSize;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  // A border of one texel stays at the far depth: lookups outside the map clamp onto it and read
  // lit, so the scene shader needs no test of its own.
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, size - 2, size - 2);
  // Only the faces turned away from the sun go into the map: closed shapes still cast through
  // them, while the sunlit ground (a height field's every triangle) costs nothing here and lit
  // faces cannot shadow themselves.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depthViewProj_ = lightViewProj;
  const int instancesBefore = stats_.instances;
  drawItems(casters, true, true);
  stats_.shadowCasters += stats_.instances - instancesBefore;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glCullFace(GL_BACK);
}

void GlRenderer::releaseKeptShadowMap() {
  if (keptFramebuffer_) glDeleteFramebuffers(1, &keptFramebuffer_);
  if (keptTexture_) glDeleteTextures(1, &keptTexture_);
  keptFramebuffer_ = keptTexture_ = 0;
  keptContents_.clear();
  keptInUse_ = false;
  overKept_ = false;
}

void GlRenderer::renderCamera(Engine& engine, Camera& camera, glm::ivec2 targetSize, GLuint framebuffer) {
  RenderSettings& settings = RenderSettings::of(engine);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  const Viewport vp = pixelRect(camera.rect(), targetSize);
  if (vp.w <= 0 || vp.h <= 0) return;
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glScissor(vp.x, vp.y, vp.w, vp.h);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (camera.clear()) {
    case CameraClear::Sky: {
      const glm::vec3 h = tinted(skyHorizon(settings));
      glClearColor(h.r, h.g, h.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::SolidColor: {
      const glm::vec4 c = camera.backgroundColor();
      const glm::vec3 t = tinted(c);
      glClearColor(t.r, t.g, t.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
  }

  trianglesSinceFlush_ = 0;
  const glm::mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
  const glm::vec3 eye = camera.transform().position();
  const glm::vec3 forward = camera.transform().forward();
  const float fogDensity = settings.fog() ? settings.fogDensity() : 0.0f;
  const DetailView detail = detailView(camera, static_cast<float>(vp.h), fogDensity);
  const auto planes = frustumPlanes(viewProj);
  // On the screen the tier's own floor for a whole thing's size, in the window's pixels (so in
  // fewer of the smaller picture's); a camera may ask for more.
  const float minimumPixels =
      camera.targetTexture() ? camera.minimumObjectPixels()
                             : std::max(camera.minimumObjectPixels(), minimumObjectPixels_ * screenScale_);
  // Shadows are fitted to one camera's view; the others (an overhead map) draw without.
  const bool shadowed = receiverVariant_ != 0 && &camera == shadowCamera_;
  std::vector<std::size_t> opaque, transparent;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& it = items_[i];
    if (!sphereVisible(planes, it.center, it.radius)) {
      ++stats_.culled;
      continue;
    }
    it.depth = glm::distance(it.center, eye);
    if (tooSmall(it, detail, minimumPixels)) {
      ++stats_.culled;
      continue;
    }
    it.level = levelFor(it, detail);
    // A level without triangles is how a small thing says it is too far away to matter.
    if (it.cluster->levels[it.level].indexCount == 0) {
      ++stats_.culled;
      continue;
    }
    // How far ahead along the view, as the shader measures the shadow distance.
    const float ahead = glm::dot(it.center - eye, forward);
    it.receives = shadowed && !it.unlit && ahead - it.radius < shadowDistance_ && receivesShadow(it);
    // Only what is big beside the shadow distance is split there (the ground's patches): a thing a
    // few metres across costs more drawn twice than the lookups of its pixels past the distance,
    // where the shadow has faded out anyway. What takes a blob is not split: blobs lie near the
    // camera, only the patches under one take them, and the blob's few sums on those patches' far
    // pixels cost less than their triangles drawn twice (a fifth of offroad's at medium, which a
    // software rasteriser sets up one by one).
    it.beyond = receiverVariant_ == kShadowed && ahead + it.radius > shadowDistance_ &&
                it.radius > kSplitRadius * shadowDistance_;
    (it.transparent ? transparent : opaque).push_back(i);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  Light* sun = RenderWorld::of(engine).sun();
  const glm::vec3 sunDir = sun ? sun->direction() : glm::vec3(0, -1, 0);
  const glm::vec3 sunColor = sun ? sun->color() * sun->intensity() : glm::vec3(0);
  const glm::vec3 ambient = settings.ambientLight();
  const glm::vec3 fogColor = settings.fogColor();
  ++cameraPass_;
  cameraUniforms_ = {viewProj,  eye,     forward,  sunDir,
                     sunColor,  ambient, fogColor, sun ? sun->shadowStrength() : 0.0f,
                     fogDensity};
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  drawItems(opaque, false, true);

  if (camera.clear() == CameraClear::Sky) {
    // After the opaque pass, so the sky is shaded only where nothing was drawn.
    glDepthMask(GL_FALSE);
    sky_.use();
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    const glm::vec3 sky = settings.skyColor(), horizon = skyHorizon(settings);
    glUniform3fv(sky_.uniform("uSkyColor"), 1, glm::value_ptr(sky));
    glUniform3fv(sky_.uniform("uHorizonColor"), 1, glm::value_ptr(horizon));
    glUniform3fv(sky_.uniform("uSunDirection"), 1, glm::value_ptr(sunDir));
    glUniform3fv(sky_.uniform("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform4fv(sky_.uniform("uTint"), 1, glm::value_ptr(passTint_));
    // Below the horizon the sky shades the haze the clear colour holds, and the sun's glow: the
    // nearest a ray down there comes to the sun is its height, and a sun 50 degrees up or more
    // glows under half a step of 255 at the horizon. There the sky stops at the horizon, and the
    // ground's pixels below it are not tested against the sky's depth: on a software rasteriser
    // some 2 to 5 ms of CPU a frame in the menu and offroad, for the same picture.
    const float sunUp = -sunDir.y;
    const float level = std::sqrt(std::max(0.0f, 1 - sunUp * sunUp));
    const float glowBelow =
        kSkyGlow * std::pow(level, 12.0f) * std::max({sunColor.r, sunColor.g, sunColor.b});
    const bool aboveHorizon = sunUp > 0 && glowBelow < 0.5f / 255;
    glUniform1f(sky_.uniform("uAboveHorizon"), aboveHorizon ? 1.0f : 0.0f);
    glBindVertexArray(skyVao_);
    // The screen-filling triangle winds the other way from the scene's front faces.
    glDisable(GL_CULL_FACE);
    if (aboveHorizon) glEnable(GL_CLIP_DISTANCE0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (aboveHorizon) glDisable(GL_CLIP_DISTANCE0);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
  }

  if (!transparent.empty()) {
    std::sort(transparent.begin(), transparent.end(),
              [&](std::size_t a, std::size_t b) { return items_[a].depth > items_[b].depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(transparent, false, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::releaseMesh(GpuMesh& mesh) {
  glDeleteVertexArrays(1, &mesh.vao);
  glDeleteBuffers(1, &mesh.vbo);
  glDeleteBuffers(1, &mesh.ibo);
  if (mesh.skinVbo) glDeleteBuffers(1, &mesh.skinVbo);
  shadowContents_.clear();
  keptContents_.clear();
}

void GlRenderer::releaseUndrawn(Engine& engine) {
  std::unordered_set<const Mesh*> drawn;
  std::unordered_set<const Texture*> textures;
  for (const auto& h : RenderWorld::of(engine).renderers())
    if (const MeshRenderer* r = h.get()) {
      drawn.insert(r->mesh().get());
      if (r->material()) textures.insert(r->material()->mainTexture.get());
    }
  textures_.releaseUnused(textures);
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    const MeshPtr owner = it->second.owner.lock();
    if (!owner || (!drawn.count(owner.get()) && !owner->cpuCopyReleased())) {
      releaseMesh(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

bool GlRenderer::render(Engine& engine, glm::ivec2 drawable, glm::vec4 tint) {
  stats_ = {};
  shadowsThisFrame_ = false;
  std::uint64_t& slot = frameStamps_[frameCount_++ % kStillFrames];
  stillBefore_ = slot;
  slot = Transform::latestStamp();
  if (sceneLoadsSeen_ != engine.sceneLoads()) {
    sceneLoadsSeen_ = engine.sceneLoads();
    releaseKeptShadowMap();
    drawPictureFirst();  // the last frame's picture was the old scene's
  }
  receiverVariant_ = 0;
  blobs_.clear();
  if (!valid_) return false;
  // Once the first picture is out (a start waits for nothing more), the variants every scene
  // draws with (plain and textured, lit and unlit, posed people, and their shadowed forms where
  // there is a shadow map) are compiled, and from then on the driver's compiler goes whenever
  // something was compiled since the frame before: it is not kept for compiles on a later scene's
  // first frames, on top of everything that scene holds. The blob variants come only with the
  // medium tier, and compile when first drawn. In a browser the compiler is not ours to free:
  // there each variant waits for its first draw.
  if (!kBrowserBuild && frameCount_ == kCompileAheadFrame) compileCommonVariants();
  if (frameCount_ >= kCompileAheadFrame) GlProgram::releaseCompiler();
  // Meshes that are gone free their buffers.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      releaseMesh(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  collectItems(engine);
  stats_.meshCopies = static_cast<int>(meshes_.size());
  RenderWorld& world = RenderWorld::of(engine);
  const std::vector<Camera*> cameras = world.activeCameras();
  const RenderQuality& quality = RenderQuality::of(engine);
  detailPixels_ = quality.detailPixels();
  minimumObjectPixels_ = quality.minimumObjectPixels();
  // Shadows follow the main camera (or the last camera drawing to the screen).
  shadowCamera_ = Camera::main(engine);
  if (!shadowCamera_)
    for (Camera* c : cameras)
      if (!c->targetTexture()) shadowCamera_ = c;
  if (shadowCamera_) {
    const float wanted =
        shadowCamera_->shadowDistance() > 0 ? shadowCamera_->shadowDistance() : options_.shadowDistance;
    shadowDistance_ = std::min(wanted, shadowCamera_->farClip());
  } else {
    shadowDistance_ = 0;
  }
  Light* sun = world.sun();
  if (sun && sun->shadows() && shadowCamera_) {
    const ShadowMode mode = quality.shadows();
    if (mode == ShadowMode::Map && shadowFramebuffer_) {
      renderShadowMap(engine, sun->direction());
      if (shadowsThisFrame_) receiverVariant_ = kShadowed;
    } else if (mode == ShadowMode::Blobs) {
      // Blobs lie under what is near the camera (the player's vehicle): the surfaces further out
      // draw without the per-pixel loop over them.
      shadowDistance_ = std::min(shadowDistance_, kBlobDistance);
      collectBlobs(engine, shadowCamera_->transform().position());
      if (!blobs_.empty()) receiverVariant_ = blobs_.size() > 2 ? kBlobs | kMoreBlobs : kBlobs;
    }
  }
  if (blobs_.empty()) blobs_.assign(2, glm::vec4(0));  // uniform arrays want one entry at least
  // Cameras into textures first, so the screen cameras' UI can show this frame's pictures.
  for (Camera* c : cameras)
    if (c->targetTexture())
      renderCamera(engine, *c, {c->targetTexture()->width(), c->targetTexture()->height()},
                   textures_.framebuffer(c->targetTexture()));
  stats_.targetDepths = textures_.depthBuffers();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  if (cameras.empty() ||
      std::all_of(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture() != nullptr; })) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Below a render scale of 1 the screen cameras draw into a smaller picture, stretched to the
  // window afterwards (the UI then draws over it at full resolution).
  const float scale = quality.renderScale();
  const glm::ivec2 scaled = glm::max(glm::ivec2(glm::round(glm::vec2(drawable) * scale)), glm::ivec2(1));
  const bool offscreen = scale < 0.999f && sceneTarget(scaled);
  screenScale_ =
      offscreen ? static_cast<float>(scaled.y) / static_cast<float>(std::max(drawable.y, 1)) : 1.0f;
  // The last frame's picture is stretched now, and this frame's drawn after the UI
  // (drawPendingPicture): sampling a picture just drawn made the frame wait for the rasteriser to
  // finish it. A new picture (the first, a new size, a new scene) is drawn and stretched at once.
  pendingPicture_ = offscreen && pictureFrame_ + 1 == frameCount_;
  pendingSize_ = scaled;
  if (offscreen && !pendingPicture_) drawPicture(engine);
  // At full scale a tint goes on in the scene's own shading, when a screen camera fills the whole
  // window: blending a layer over every window pixel cost a software rasteriser about a tenth of
  // the menu's frame behind its first notice. Blending is linear, so what is blended later in the
  // frame comes out the same.
  const auto fillsWindow = [&](const Camera* c) {
    const Viewport vp = pixelRect(c->rect(), drawable);
    return !c->targetTexture() && c->clear() != CameraClear::DepthOnly && vp.x <= 0 && vp.y <= 0 &&
           vp.x + vp.w >= drawable.x && vp.y + vp.h >= drawable.y;
  };
  const bool tintInScene =
      !offscreen && tint.a > 0 && std::any_of(cameras.begin(), cameras.end(), fillsWindow);
  if (!offscreen) {
    passTint_ = tintInScene ? tint : glm::vec4(0);
    for (Camera* c : cameras)
      if (!c->targetTexture()) renderCamera(engine, *c, drawable, 0);
    passTint_ = glm::vec4(0);
  }
  if (offscreen) {
    // A picture of exactly half the window doubles each pixel: a software rasteriser's bilinear
    // stretch cost about what drawing a third of the pixels saved.
    const bool exactDouble = scaled * 2 == drawable;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    present_.use();
    glUniform1i(present_.uniform("uPicture"), 0);
    glUniform4fv(present_.uniform("uTint"), 1, glm::value_ptr(tint));
    glUniform2f(present_.uniform("uWindowSize"), static_cast<float>(drawable.x),
                static_cast<float>(drawable.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    const GLint filter = exactDouble ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Unbound, so that the next frame's drawing into it is no feedback loop (WebGL refuses one).
    glBindTexture(GL_TEXTURE_2D, 0);
    ++stats_.drawCalls;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  return offscreen || tintInScene;
}

glm::vec3 GlRenderer::tinted(glm::vec3 colour) const {
  // Clamped first, as the shaders do (a framebuffer clamps before a layer is blended over it).
  return glm::vec3(passTint_) + glm::clamp(colour, 0.0f, 1.0f) * (1 - passTint_.a);
}

void GlRenderer::drawPendingPicture(Engine& engine) {
  if (!pendingPicture_) return;
  pendingPicture_ = false;
  drawPicture(engine);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::drawPicture(Engine& engine) {
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  glViewport(0, 0, pendingSize_.x, pendingSize_.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* c : RenderWorld::of(engine).activeCameras())
    if (!c->targetTexture()) renderCamera(engine, *c, pendingSize_, sceneFramebuffer_);
  pictureFrame_ = frameCount_;
}

bool GlRenderer::sceneTarget(glm::ivec2 size) {
  if (sceneFramebuffer_ && sceneSize_ == size) return true;
  if (!sceneFramebuffer_) {
    glGenFramebuffers(1, &sceneFramebuffer_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    log_.warning("RENDER: the scaled picture's framebuffer is incomplete; drawing at full resolution");
    glDeleteFramebuffers(1, &sceneFramebuffer_);
    glDeleteTextures(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
    sceneSize_ = {0, 0};
    return false;
  }
  sceneSize_ = size;
  pictureFrame_ = 0;  // nothing drawn in it yet
  return true;
}

}  // namespace fm
