// Draws the 3D scene with OpenGL 3.3 core (keeping to what OpenGL ES 3.0 also has).
//
// Per frame: cameras drawing into textures first, then the screen cameras, each in depth order
// inside its viewport rectangle. Renderers are culled against each camera's view and drawn
// instanced, one draw per mesh and texture, so thousands of objects built from a few shared meshes
// cost a few dozen draws. Meshes made of patches (the terrain) draw each patch at the coarsest level
// of detail whose error stays under the quality tier's detail pixels on screen, fog taken into
// account; whole objects under a pixel or two across are not drawn at all. The sun lights
// the scene; what it shadows follows the quality tier (RenderQuality): one shadow map fitted
// around the main camera's view, or soft blobs under vehicles and people (ShadowBlob), or none,
// and only within the shadow distance of the camera. Fog follows the global fog switch;
// see-through materials draw last, back to front. The tier's render scale draws the screen
// cameras into a smaller picture stretched to the window, under the UI at full resolution.
//
// On a software rasteriser the pixel shader is most of a frame, so each draw gets the cheapest
// program that gives the same picture: no texture read for plain colours, no shadow read for
// what lies beyond the shadow distance, no lighting for unlit materials.
//
// This is where the engine's left-handed axes (x right, y up, z forward) meet OpenGL: the
// projection maps forward to OpenGL's depth, and front faces are clockwise on screen.
#pragma once

#include "platform/backend/GlApi.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backend/GlProgram.h"
#include "platform/backend/GlTextureCache.h"
#include "platform/render/Mesh.h"

namespace fm {

class Engine;
class Camera;
class Log;

class GlRenderer {
 public:
  struct Options {
    // Shadow map edge in texels; 0 turns shadows off. 1024 over 25 m gives texels of about 5 cm.
    int shadowMapSize = 1024;
    // Metres of the main camera's view that get shadows.
    float shadowDistance = 25;
    // A software rasteriser only starts shading a picture when it is flushed, while the draws are
    // set up on the calling thread: flushing after this many triangles of a camera's pass lets its
    // threads shade the first part while the rest is set up. 0: never (a tile-based GPU would
    // write out and read back every tile at each flush).
    int flushTriangles = 0;
  };
  // A part of a mesh's triangles that is culled on its own: big meshes (merged scenery) are cut into
  // a grid of clusters, meshes made of patches have one per patch, so only what is in view is
  // processed. Levels index the mesh's GPU index buffer, finest first.
  struct Cluster {
    std::vector<MeshPatch::Level> levels;
    glm::vec3 boundsMin{0}, boundsMax{0};  // in the mesh's own axes
    glm::vec3 center{0};                   // bounding sphere in the mesh's own axes
    float radius = 0;
    bool castsShadows = true;      // see MeshPatch
    bool coarseCasts = false;      // see MeshPatch
    std::uint32_t baseVertex = 0;  // the vertex its indices count from (see GpuMesh::rebased)
  };
  struct Stats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int culled = 0;
    int shadowedDraws = 0;  // draws with the shadow map or blobs (the split ones included)
    int splitDraws = 0;     // draws cut in two at the shadow distance
    int shadowCasters = 0;  // instances drawn into the shadow maps (0 on a frame that keeps both)
    int meshCopies = 0;     // meshes held on the GPU once this frame's are uploaded
    int targetDepths = 0;   // render targets holding a depth buffer, at the frame's end
  };

  // Needs a current OpenGL context. Check valid() before use.
  GlRenderer(Log& log, GlTextureCache& textures, Options options);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool valid() const { return valid_; }
  // Draws every active camera; the screen is the default framebuffer of `drawable` pixels.
  // `tint` (premultiplied: its alpha is how much of the picture it hides) goes over the 3D
  // picture in the pass that stretches a smaller one onto the window, or at full scale in the
  // screen cameras' own shading when one of them fills the window; the answer is whether it did
  // (if not the caller draws the tint itself).
  bool render(Engine& engine, glm::ivec2 drawable, glm::vec4 tint = glm::vec4(0));
  // Below a render scale of 1, render() stretches the picture drawn in the frame before, and this
  // draws the one for the next frame: call it after the UI, before the frame is flushed. (It does
  // nothing when render() drew a new picture itself.)
  void drawPendingPicture(Engine& engine);
  // The next render() draws the picture before it stretches it, as it does a new one.
  void drawPictureFirst() { pictureFrame_ = 0; }
  // Lets go of the GPU copies of the meshes and textures no renderer refers to any more, each
  // uploaded again when drawn again: called between a scene load's teardown of the old scene and
  // the build of the new one, whose uploads and building can then reuse that memory. (Meshes kept
  // for the scene's next load by the run's cache lose only their GPU copies; one whose CPU copy was
  // released keeps it, as it could not come back.)
  void releaseUndrawn(Engine& engine);
  const Stats& stats() const { return stats_; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint skinVbo = 0;  // joints and weights of a skinned mesh
    std::vector<Cluster> clusters;
    GLenum indexType = GL_UNSIGNED_INT;  // GL_UNSIGNED_SHORT where the indices fit in 16 bits
    std::size_t indexSize = 4;           // bytes per index
    // The clusters' indices count from their own baseVertex: the vertex attributes are pointed
    // there for each of their draws.
    bool rebased = false;
  };
  // One renderer's cluster for this frame, in world space.
  struct Item {
    GpuMesh* mesh;
    const Cluster* cluster;
    GLuint texture;
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;  // scale.xy, offset.xy
    glm::vec3 center;       // bounding sphere
    float radius;
    glm::vec3 boxMin, boxMax;  // world bounds, for choosing a level of detail
    float scale;               // the model's largest axis scale
    float depth;               // distance from the viewer of the current pass, for ordering
    std::size_t level;         // level of detail for the current pass
    bool unlit;
    bool transparent;
    bool castShadows;
    int skin;       // first of its kMaxJoints matrices in jointMatrices_, or -1: not skinned
    bool still;     // has not moved for kStillFrames frames
    bool receives;  // may get shadows (map or blobs) this pass
    bool beyond;    // reaches past the shadow distance
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;
  };
  // Where a pass looks from, for choosing levels of detail.
  struct DetailView {
    glm::vec3 eye{0};
    float pixelsPerRadian = 0;  // perspective: the focal length in pixels
    float pixelsPerMetre = 0;   // orthographic
    float nearClip = 0.1f;
    float fogDensity = 0;
    float detailPixels = 4;  // the tier's, or the camera's own when it asks for finer
  };
  // The scene program in one variant, with its uniform locations. Each is compiled on first use: a
  // scene needs a few of the variants (the high tier no blob variants, the menu no skinned shadowed
  // ones), and each linked program holds about a megabyte of the software rasteriser's memory.
  struct LitProgram {
    GlProgram program;
    bool made = false;    // compiled (or tried: then program is not valid)
    int cameraPass = -1;  // the pass whose camera uniforms it holds
    GLint viewProj = -1, shadowMatrix = -1, cameraPos = -1, cameraForward = -1, sunDirection = -1,
          fogDensity = -1;
    GLint sunColor = -1, ambient = -1, shadowStrength = -1, fogColor = -1, tint = -1;
    GLint joints = -1;
    GLint shadowDistance = -1, clipSign = -1, blobs = -1, blobCount = -1;
  };
  // Variant bits of the scene program.
  // kMoreBlobs: blobs after the first (see the shader).
  static constexpr int kTextured = 1, kShadowed = 2, kUnlit = 4, kSkinned = 8, kBlobs = 16, kMoreBlobs = 32,
                       kVariants = 64;
  // Joints a skinned mesh may have to be drawn posed (its matrices are one uniform array).
  static constexpr int kMaxJoints = 32;
  // The blobs nearest the camera that a frame draws.
  static constexpr int kMaxBlobs = 8;

  // The variant's program, compiled on first use, with the current camera's uniforms; null when
  // it does not compile (logged once).
  LitProgram* litProgram(int variant);
  void makeLitProgram(int variant);
  void compileCommonVariants();
  GpuMesh* gpuMesh(const MeshPtr& mesh);
  void releaseMesh(GpuMesh& mesh);
  void collectItems(Engine& engine);
  void renderShadowMap(Engine& engine, const glm::vec3& lightDir);
  // Draws `casters` into a shadow map, seen through `lightViewProj`, clearing it first if asked.
  void drawShadowMap(GLuint framebuffer, const glm::mat4& lightViewProj,
                     const std::vector<std::size_t>& casters, bool clear);
  // The texel rectangles (x0, y0, x1, y1) that `casters` cover in a map of the box `lightViewProj`
  // of `boxRadius`, overlapping ones merged.
  std::vector<glm::ivec4> footprints(const std::vector<std::size_t>& casters, const glm::mat4& lightViewProj,
                                     float boxRadius) const;
  // Frees the kept map's memory until something still casts again (a scene's load).
  void releaseKeptShadowMap();
  void renderCamera(Engine& engine, Camera& camera, glm::ivec2 targetSize, GLuint framebuffer);
  DetailView detailView(const Camera& camera, float viewportHeight, float fogDensity) const;
  std::size_t levelFor(const Item& item, const DetailView& view) const;
  // Whether a whole object spans fewer than `minimumPixels` across in the view.
  static bool tooSmall(const Item& item, const DetailView& view, float minimumPixels);
  // Draws `items` (indices into items_) grouped into instanced draws; `depthOnly` for the shadow pass.
  void drawItems(const std::vector<std::size_t>& order, bool depthOnly, bool sortByKey);
  void bindInstanceAttributes(std::size_t byteOffset);
  // Points the vertex attributes of the bound vertex array at `baseVertex` of the bound buffer.
  static void pointVertexAttributes(std::size_t baseVertex);
  void collectBlobs(Engine& engine, const glm::vec3& eye);
  bool receivesShadow(const Item& item) const;
  // The offscreen picture the screen cameras draw into at a render scale below 1; false without.
  bool sceneTarget(glm::ivec2 size);
  // Draws the screen cameras into the offscreen picture, pendingSize_ pixels.
  void drawPicture(Engine& engine);

  Log& log_;
  GlTextureCache& textures_;
  Options options_;
  bool valid_ = false;
  LitProgram lit_[kVariants];
  // The current camera pass's values of the scene programs' shared uniforms, given to each
  // program as the pass first uses it.
  struct CameraUniforms {
    glm::mat4 viewProj{1};
    glm::vec3 eye{0}, forward{0, 0, 1}, sunDirection{0, -1, 0}, sunColor{0}, ambient{0}, fogColor{0};
    float shadowStrength = 0, fogDensity = 0;
  } cameraUniforms_;
  int cameraPass_ = 0;
  glm::vec4 passTint_{0};  // the current camera pass's tint (see render), premultiplied
  // `colour` under passTint_.
  glm::vec3 tinted(glm::vec3 colour) const;
  GlProgram depth_;
  GlProgram depthSkinned_;
  glm::mat4 depthViewProj_{1};
  GlProgram sky_;
  GlProgram present_;  // the scaled picture onto the window
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint skyVao_ = 0;
  // The sun's shadow comes from two maps. The kept one holds what stands still (buildings, lamps,
  // trees, parked things) over a box a little larger than the view needs, and is drawn again only
  // when the view leaves that box or something in it changes: most frames, driving or not, draw
  // none of it. The other, the one the surfaces read, holds what moves (the rickshaw, traffic,
  // people) and the patches that must cast at the level the view draws them at, every frame it
  // changes. With a kept map it is a copy of that one, in its box, with what moves drawn over it:
  // only the texels the last frame's casters covered are copied back first (castRects_). One
  // lookup a pixel instead of one in each map took a ninth off the menu's shading on a software
  // rasteriser; the cost is that moving things' shadows come out as coarse as the still ones'.
  // With nothing kept it covers the view's own box.
  GLuint shadowTexture_ = 0, shadowFramebuffer_ = 0;
  GLuint keptTexture_ = 0, keptFramebuffer_ = 0;
  glm::mat4 shadowMatrix_{1};                // the lookups' map coordinates from the world's
  std::array<glm::vec4, 6> shadowPlanes_{};  // the view's box, for what may receive shadows
  std::array<glm::vec4, 6> keptPlanes_{};
  glm::mat4 keptViewProj_{1};
  glm::vec3 keptCentre_{0};  // in the light's axes
  glm::vec3 keptLightDir_{0};
  float keptViewRadius_ = 0;  // the view's sphere the kept box was made around (0: none yet)
  bool keptPossible_ = false;  // false without shadow maps, or when the kept one cannot be made
  bool keptInUse_ = false;     // this frame's map is drawn over the kept one
  bool overKept_ = false;      // the per-frame map holds the kept one with castRects_ drawn over
  std::vector<glm::ivec4> castRects_;
  int sceneLoadsSeen_ = -1;
  bool shadowsThisFrame_ = false;
  // What each map holds: the light's box and every caster's mesh part and pose (in the per-frame
  // map its level and a skinned one's joints too). A frame whose list is the same draws nothing
  // into that map: a scene in which nothing that casts has moved (a paused game) keeps both.
  std::vector<unsigned char> shadowContents_, keptContents_;
  std::vector<unsigned char> shadowScratch_;
  // Transform::latestStamp() at the start of each of the last kStillFrames frames, and the one
  // from kStillFrames frames ago: a renderer that has not moved since then counts as still.
  static constexpr int kStillFrames = 30;
  // The frame (counting from 1) from which the driver's compiler is let go (see render).
  static constexpr std::uint64_t kCompileAheadFrame = 2;
  std::array<std::uint64_t, kStillFrames> frameStamps_{};
  std::uint64_t frameCount_ = 0, stillBefore_ = 0;
  int receiverVariant_ = 0;         // kShadowed, kBlobs (| kMoreBlobs) or 0: what receiving surfaces get
  std::vector<glm::vec4> blobs_;    // this frame's, two entries each (see the shader)
  float shadowDistance_ = 0;        // this frame's, metres from the camera
  float detailPixels_ = 4;          // this frame's, from the quality tier
  float minimumObjectPixels_ = 0;   // this frame's, from the quality tier (window pixels)
  float screenScale_ = 1;           // this frame's picture rows per window row
  int trianglesSinceFlush_ = 0;     // of the current camera's pass (see Options::flushTriangles)
  Camera* shadowCamera_ = nullptr;  // this frame's: the camera shadows are drawn for
  GLuint sceneFramebuffer_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  glm::ivec2 sceneSize_{0};
  // The offscreen picture: the frame (frameCount_) it was drawn in (0: none to show, as after a
  // scene's load), whether this frame's is still to be drawn, and at what size.
  std::uint64_t pictureFrame_ = 0;
  bool pendingPicture_ = false;
  glm::ivec2 pendingSize_{0};
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::vector<Item> items_;
  std::vector<glm::mat4> jointMatrices_;  // this frame's, kMaxJoints per skinned item
  std::vector<glm::mat4> jointScratch_;
  std::unordered_set<const Mesh*> reportedJoints_;
  std::unordered_set<std::string> warnedReleased_;  // meshes it found released before it had them
  std::vector<Instance> instances_;
  Stats stats_;
};

}  // namespace fm
