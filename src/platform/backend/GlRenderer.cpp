#include "platform/backend/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/Log.h"

namespace fm {

namespace {

constexpr GLuint kInstanceAttrib = 4;  // 4..7 model matrix, 8 colour, 9 uv transform, 10 params

// Lighting and fog are worked out per vertex and only the texture and the shadow per pixel:
// on a software rasteriser the pixel shader is most of a frame, and at phone resolutions the
// difference is hard to see.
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
layout(location = 10) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPos;
uniform vec3 uSunDirection;  // the way the light travels
uniform float uFogDensity;   // 0: no fog
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
out vec3 vLight;  // x: sunlight reaching the surface 0..1, y: fog factor (1 = clear), z: unlit
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Cofactor matrix: the inverse transpose up to a scale, right for non-uniform scales too.
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cof * aNormal * sign(dot(m[0], cross(m[1], m[2]))));
  float f = uFogDensity * length(world.xyz - uCameraPos);
  vLight = vec3(max(dot(n, -uSunDirection), 0.0), exp(-f * f), iParams.x);
  vUv = aUv * iUvTransform.xy + iUvTransform.zw;
  vColor = aColor * iColor;
  vShadow = (uShadowMatrix * world).xyz;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
in vec3 vLight;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform int uShadows;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
#if EXP_NOTEX
  vec4 base = vColor;
#else
  vec4 base = texture(uTexture, vUv) * vColor;
#endif
  vec3 color = base.rgb;
  if (vLight.z < 0.5) {
    float lit = 1.0;
#if !EXP_NOSHADOWLOOKUP
    if (uShadows != 0 && vLight.x > 0.0 && all(greaterThan(vShadow, vec3(0.0))) && all(lessThan(vShadow, vec3(1.0))))
      lit = 1.0 - uShadowStrength * (1.0 - texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0015)));
#endif
    color = base.rgb * (uAmbient + uSunColor * (vLight.x * lit));
  }
  fragColor = vec4(mix(uFogColor, color, vLight.y), base.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 color = dir.y >= 0.0 ? mix(uHorizonColor, uSkyColor, sqrt(up)) : uHorizonColor * 0.9;
  fragColor = vec4(color, 1.0);
}
)";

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

// Meshes above this many triangles are cut into clusters of about kClusterTriangles each.
constexpr std::size_t kClusterThreshold = 4000;
constexpr std::size_t kClusterTriangles = 1500;

// Sorts a mesh's triangles into a grid over its bounds (x and z: the ground plane, where big meshes
// spread) and returns each cell's index range and bounding sphere; small meshes stay one cluster.
std::vector<GlRenderer::Cluster> clusterTriangles(const Mesh& mesh, std::vector<std::uint32_t>& out) {
  const auto& idx = mesh.indices();
  const auto& v = mesh.vertices();
  const std::size_t triangles = idx.size() / 3;
  if (triangles <= kClusterThreshold) {
    out = idx;
    return {{0, static_cast<GLsizei>(idx.size()), mesh.boundsCenter(), mesh.boundsRadius()}};
  }
  const int cells =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(double(triangles) / kClusterTriangles))), 2, 16);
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
    GlRenderer::Cluster c;
    c.firstIndex = static_cast<GLsizei>(out.size());
    c.indexCount = static_cast<GLsizei>(b.size());
    c.center = (bmin + bmax) * 0.5f;
    c.radius = glm::length(bmax - bmin) * 0.5f;
    clusters.push_back(c);
    out.insert(out.end(), b.begin(), b.end());
  }
  return clusters;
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

int expFlags() { static int f = getenv("FM_EXP") ? atoi(getenv("FM_EXP")) : 0; return f; }
GlRenderer::GlRenderer(Log& log, GlTextureCache& textures, Options options)
    : log_(log), textures_(textures), options_(options) {
  static std::string frag = std::string("#define EXP_NOTEX ") + ((expFlags() & 8) ? "1" : "0") + "\n#define EXP_NOSHADOWLOOKUP " + ((expFlags() & 16) ? "1\n" : "0\n") + kLitFragment;
  lit_ = GlProgram(kLitVertex, frag.c_str(), "scene", log);
  depth_ = GlProgram(kDepthVertex, kDepthFragment, "shadow", log);
  sky_ = GlProgram(kSkyVertex, kSkyFragment, "sky", log);
  valid_ = lit_.valid() && depth_.valid() && sky_.valid();
  if (!valid_) return;
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &skyVao_);
  lit_.use();
  glUniform1i(lit_.uniform("uTexture"), 0);
  glUniform1i(lit_.uniform("uShadowMap"), 1);
  if (options_.shadowMapSize > 0) {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize, options_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Hardware comparison with linear filtering: a 2 x 2 percentage-closer filter for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log_.warning("RENDER: the shadow map framebuffer is incomplete; drawing without shadows");
      glDeleteFramebuffers(1, &shadowFramebuffer_);
      shadowFramebuffer_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

GlRenderer::~GlRenderer() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

GlRenderer::GpuMesh* GlRenderer::gpuMesh(const MeshPtr& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  if (g.vao && g.owner.lock() == mesh) return &g;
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
  g.clusters = clusterTriangles(*mesh, indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  for (GLuint a = kInstanceAttrib; a <= kInstanceAttrib + 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return &g;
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
  glVertexAttribPointer(kInstanceAttrib + 6, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(byteOffset + offsetof(Instance, params)));
}

void GlRenderer::collectItems(Engine& engine) {
  items_.clear();
  for (const auto& h : RenderWorld::of(engine).renderers()) {
    MeshRenderer* r = h.get();
    if (!r->isActiveAndEnabled() || r->gameObject().destroyed() || !r->mesh() || r->mesh()->empty()) continue;
    const Material& m = *r->material();
    Item it;
    it.mesh = gpuMesh(r->mesh());
    it.texture = textures_.texture(m.mainTexture);
    it.model = r->transform().localToWorldMatrix();
    it.color = m.color;
    it.uvTransform = {m.textureScale, m.textureOffset};
    const float scale = std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                                  glm::length(glm::vec3(it.model[2]))});
    it.unlit = m.unlit;
    it.transparent = m.color.a < 0.999f;
    it.castShadows = r->castShadows() && !it.transparent;
    it.depth = 0;
    for (const Cluster& c : it.mesh->clusters) {
      it.cluster = &c;
      it.center = glm::vec3(it.model * glm::vec4(c.center, 1));
      it.radius = c.radius * scale;
      items_.push_back(it);
    }
  }
}

void GlRenderer::drawItems(const std::vector<std::size_t>& orderIn, bool depthOnly, bool sortByKey) {
  if (orderIn.empty()) return;
  std::vector<std::size_t> order = orderIn;
  // Instances draw in order, so near to far inside each batch lets the depth test skip the shading
  // of what is hidden (on a software rasteriser most of the frame's cost).
  if (sortByKey) {
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const Item &x = items_[a], &y = items_[b];
      if (x.cluster != y.cluster) return x.cluster < y.cluster;
      if (x.texture != y.texture) return x.texture < y.texture;
      return x.depth < y.depth;
    });
    // Then the batches themselves near to far, by their nearest instance (the terrain's clusters).
    struct Run {
      std::size_t begin, end;
      float depth;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Item& it = items_[order[i]];
      if (runs.empty() || items_[order[runs.back().begin]].cluster != it.cluster ||
          items_[order[runs.back().begin]].texture != it.texture)
        runs.push_back({i, i + 1, it.depth});
      else
        runs.back().end = i + 1;
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.depth < b.depth; });
    std::vector<std::size_t> sorted;
    sorted.reserve(order.size());
    for (const Run& r : runs) sorted.insert(sorted.end(), order.begin() + r.begin, order.begin() + r.end);
    order.swap(sorted);
  }
  instances_.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Item& it = items_[order[i]];
    instances_[i] = {it.model, it.color, it.uvTransform, {it.unlit ? 1.0f : 0.0f, 0, 0, 0}};
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = instances_.size() * sizeof(Instance);
  // A fresh store each pass lets the driver keep drawing from the old one (no stall).
  instanceCapacity_ = std::max(instanceCapacity_, bytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
  std::size_t start = 0;
  while (start < order.size()) {
    const Item& first = items_[order[start]];
    std::size_t end = start + 1;
    while (end < order.size() && items_[order[end]].cluster == first.cluster &&
           (depthOnly || items_[order[end]].texture == first.texture))
      ++end;
    glBindVertexArray(first.mesh->vao);
    bindInstanceAttributes(start * sizeof(Instance));
    if (!depthOnly) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, first.texture);
    }
    glDrawElementsInstanced(
        GL_TRIANGLES, first.cluster->indexCount, GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::size_t>(first.cluster->firstIndex) * sizeof(std::uint32_t)),
        static_cast<GLsizei>(end - start));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(end - start);
    start = end;
  }
  glBindVertexArray(0);
}

void GlRenderer::renderShadowMap(Engine& engine, const glm::vec3& lightDir) {
  Camera* view = Camera::main(engine);
  if (!view) {
    for (Camera* c : RenderWorld::of(engine).activeCameras())
      if (!c->targetTexture()) view = c;
  }
  if (!view) return;
  // A sphere around the first shadowDistance metres of the view, so the map does not change size
  // as the camera turns; its centre snaps to whole texels so shadow edges do not crawl.
  const float dist = std::min(options_.shadowDistance, view->farClip());
  const float ty = view->orthographic() ? view->orthographicSize() / dist
                                        : std::tan(glm::radians(view->fieldOfView()) * 0.5f);
  const float radius =
      std::sqrt(0.25f * dist * dist + dist * dist * ty * ty * (1 + view->aspect() * view->aspect()));
  glm::vec3 center = view->transform().position() + view->transform().forward() * (dist * 0.5f);
  const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 rotation = glm::lookAtLH(glm::vec3(0), lightDir, up);
  const float texel = 2 * radius / static_cast<float>(options_.shadowMapSize);
  glm::vec3 ls = glm::vec3(rotation * glm::vec4(center, 1));
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  center = glm::vec3(glm::inverse(rotation) * glm::vec4(ls, 1));
  const float depthRange = radius * 4;
  const glm::mat4 lightView = glm::lookAtLH(center - lightDir * (depthRange * 0.5f), center, up);
  const glm::mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depthRange);
  const glm::mat4 lightViewProj = lightProj * lightView;
  const glm::mat4 bias =
      glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj;

  const auto planes = frustumPlanes(lightViewProj);
  std::vector<std::size_t> casters;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].castShadows && sphereVisible(planes, items_[i].center, items_[i].radius)) {
      items_[i].depth = glm::dot(items_[i].center, lightDir);
      casters.push_back(i);
    }

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Only the faces turned away from the sun go into the map: closed shapes still cast through
  // them, while the sunlit ground (a height field's every triangle) costs nothing here and lit
  // faces cannot shadow themselves.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  depth_.use();
  glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  drawItems(casters, true, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  shadowsThisFrame_ = true;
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
      const glm::vec3 h = settings.horizonColor();
      glClearColor(h.r, h.g, h.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::SolidColor: {
      const glm::vec4 c = camera.backgroundColor();
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
  }

  const glm::mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
  const glm::vec3 eye = camera.transform().position();
  const auto planes = frustumPlanes(viewProj);
  std::vector<std::size_t> opaque, transparent;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!sphereVisible(planes, items_[i].center, items_[i].radius)) {
      ++stats_.culled;
      continue;
    }
    items_[i].depth = glm::distance(items_[i].center, eye);
    (items_[i].transparent ? transparent : opaque).push_back(i);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  lit_.use();
  glUniformMatrix4fv(lit_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(lit_.uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  glUniform3fv(lit_.uniform("uCameraPos"), 1, glm::value_ptr(eye));
  Light* sun = RenderWorld::of(engine).sun();
  const glm::vec3 sunDir = sun ? sun->direction() : glm::vec3(0, -1, 0);
  const glm::vec3 sunColor = sun ? sun->color() * sun->intensity() : glm::vec3(0);
  glUniform3fv(lit_.uniform("uSunDirection"), 1, glm::value_ptr(sunDir));
  glUniform3fv(lit_.uniform("uSunColor"), 1, glm::value_ptr(sunColor));
  const glm::vec3 ambient = settings.ambientLight();
  glUniform3fv(lit_.uniform("uAmbient"), 1, glm::value_ptr(ambient));
  glUniform1f(lit_.uniform("uShadowStrength"), sun ? sun->shadowStrength() : 0.0f);
  glUniform1i(lit_.uniform("uShadows"), shadowsThisFrame_ ? 1 : 0);
  const glm::vec3 fogColor = settings.fogColor();
  glUniform3fv(lit_.uniform("uFogColor"), 1, glm::value_ptr(fogColor));
  glUniform1f(lit_.uniform("uFogDensity"), settings.fog() ? settings.fogDensity() : 0.0f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  if (expFlags() & 32) std::erase_if(opaque, [&](std::size_t i) { return items_[i].mesh->clusters.size() > 1; });
  if (!(expFlags() & 64)) drawItems(opaque, false, true);

  if (camera.clear() == CameraClear::Sky && !(expFlags() & 4)) {
    // After the opaque pass, so the sky is shaded only where nothing was drawn.
    glDepthMask(GL_FALSE);
    sky_.use();
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.uniform("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    const glm::vec3 sky = settings.skyColor(), horizon = settings.horizonColor();
    glUniform3fv(sky_.uniform("uSkyColor"), 1, glm::value_ptr(sky));
    glUniform3fv(sky_.uniform("uHorizonColor"), 1, glm::value_ptr(horizon));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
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
    lit_.use();
    drawItems(transparent, false, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::render(Engine& engine, glm::ivec2 drawable) {
  stats_ = {};
  shadowsThisFrame_ = false;
  if (!valid_) return;
  // Meshes whose last renderer went away free their buffers.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  collectItems(engine);
  RenderWorld& world = RenderWorld::of(engine);
  const std::vector<Camera*> cameras = world.activeCameras();
  Light* sun = world.sun();
  if (!(expFlags() & 1) && sun && sun->shadows() && shadowFramebuffer_) renderShadowMap(engine, sun->direction());
  // Cameras into textures first, so the screen cameras' UI can show this frame's pictures.
  for (Camera* c : cameras)
    if (c->targetTexture())
      renderCamera(engine, *c, {c->targetTexture()->width(), c->targetTexture()->height()},
                   textures_.framebuffer(c->targetTexture()));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  if (cameras.empty() ||
      std::all_of(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture() != nullptr; })) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* c : cameras)
    if (!c->targetTexture()) renderCamera(engine, *c, drawable, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
}

}  // namespace fm
