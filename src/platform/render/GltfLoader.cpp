#include "platform/render/GltfLoader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <stdexcept>

namespace fm {

namespace {

// Carries a message about what is wrong in the file. It is never caught inside the Reader: load()
// catches it as std::exception and puts the path in front.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Zero marks a type the loader does not read, such as MAT2 or MAT3; no caller asks for zero
// components, so readAccessor refuses it.
int componentsOf(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
  }
}

// Zero marks an unsupported component type, which readAccessor turns into an error before any byte
// is read.
int bytesOf(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// Widens one stored number to double, which holds every 32-bit integer exactly, so indices survive
// the trip. The bytes are copied with memcpy because p need not be aligned for the type.
double readComponent(const unsigned char* p, int componentType, bool normalized) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      std::int8_t v;
      std::memcpy(&v, p, 1);
      // The signed range has one more negative step: -128 / 127 is about -1.008, so it is held at
      // -1.
      return normalized ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0 : *p;
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      std::int16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    // Only FLOAT arrives here, because readAccessor rejects types whose size is unknown.
    default: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// The values of accessor `index`, `components` per element, with every offset checked against the
// buffer it reads.
std::vector<double> readAccessor(const tinygltf::Model& m, int index, int components, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
    throw LoadError(std::string(what) + ": no accessor " + std::to_string(index));
  const tinygltf::Accessor& a = m.accessors[index];
  const int have = componentsOf(a.type);
  const int size = bytesOf(a.componentType);
  // The accessor's shape must be exactly what the caller asked for; callers index the result by
  // that number of components without checking again.
  if (have != components || size == 0)
    throw LoadError(std::string(what) + ": accessor " + std::to_string(index) + " has the wrong type");
  std::vector<double> out(a.count * static_cast<std::size_t>(components), 0.0);
  if (a.count == 0) return out;
  if (a.bufferView < 0) return out;  // all zeros, as the format says
  if (static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
    throw LoadError(std::string(what) + ": no buffer view " + std::to_string(a.bufferView));
  const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m.buffers.size())
    throw LoadError(std::string(what) + ": no buffer " + std::to_string(view.buffer));
  const std::vector<unsigned char>& data = m.buffers[view.buffer].data;
  const std::size_t element = static_cast<std::size_t>(size) * components;
  // A stride of zero means tightly packed elements; otherwise it is the distance between the
  // starts of neighbours in interleaved data.
  const std::size_t stride = view.byteStride ? view.byteStride : element;
  // The last element needs only its own bytes, not a full stride: three float VEC3 values at
  // stride 16 span 2 * 16 + 12 = 44 bytes.
  const std::size_t span = (a.count - 1) * stride + element;
  // The order matters: each offset is compared with its limit before it is subtracted from it,
  // since these unsigned differences would wrap to huge numbers otherwise.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
      a.byteOffset > view.byteLength || span > view.byteLength - a.byteOffset)
    throw LoadError(std::string(what) + ": accessor " + std::to_string(index) + " reads past its buffer");
  const unsigned char* base = data.data() + view.byteOffset + a.byteOffset;
  for (std::size_t i = 0; i < a.count; ++i)
    for (int c = 0; c < components; ++c)
      out[i * components + c] = readComponent(base + i * stride + c * size, a.componentType, a.normalized);
  return out;
}

// Returns -1 for an absent attribute, which callers use to tell an optional stream from a missing
// required one.
int attribute(const tinygltf::Primitive& p, const char* name) {
  auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

// glTF's right-handed axes to the engine's left-handed ones: mirror x.
glm::vec3 mirror(double x, double y, double z) {
  return {static_cast<float>(-x), static_cast<float>(y), static_cast<float>(z)};
}
// A rotation axis behaves differently from a point under a mirror: its x stays and y and z change
// sign. A turn of +90 degrees about y becomes -90 degrees about y. The constructor takes w first.
glm::quat mirror(const glm::quat& q) {
  return {q.w, q.x, -q.y, -q.z};
}
glm::mat4 mirror(const glm::mat4& m) {
  const glm::mat4 flip = glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0),
                                   glm::vec4(0, 0, 0, 1));
  // The first flip mirrors the output and the second the input, so the matrix maps mirrored points
  // to mirrored points. A translation of (2, 0, 0) becomes (-2, 0, 0).
  return flip * m * flip;
}

// Converts one parsed file. It keeps a reference to the tinygltf model, which must outlive it, and
// materials_ is the state its steps share: filled once, then looked up by index for each mesh
// part.
class Reader {
 public:
  Reader(const tinygltf::Model& m, std::string source) : m_(m), source_(std::move(source)) {}

  Model::Data read() {
    Model::Data d;
    // Materials come first because readMesh looks them up by index. Meshes and skins must be
    // complete before readNodes, which checks the node references against their counts.
    readMaterials();
    for (std::size_t i = 0; i < m_.meshes.size(); ++i) d.meshes.push_back(readMesh(static_cast<int>(i)));
    for (const tinygltf::Skin& s : m_.skins) d.skins.push_back(readSkin(s));
    readNodes(d);
    for (const tinygltf::Animation& a : m_.animations) d.clips.push_back(readClip(a));
    return d;
  }

 private:
  void readMaterials() {
    // The cache lasts for the whole material list, so an image used by several materials is
    // converted once and shared.
    std::map<int, TexturePtr> images;
    for (const tinygltf::Material& gm : m_.materials) {
      auto mat = std::make_shared<Material>();
      mat->name = gm.name;
      const auto& factor = gm.pbrMetallicRoughness.baseColorFactor;
      if (factor.size() == 4)
        mat->color = {static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                      static_cast<float>(factor[2]), static_cast<float>(factor[3])};
      // Alpha counts only in BLEND mode; in the other modes the colour factor is made opaque,
      // whatever alpha the file gives.
      if (gm.alphaMode != "BLEND") mat->color.a = 1;
      const int texture = gm.pbrMetallicRoughness.baseColorTexture.index;
      if (texture >= 0) mat->mainTexture = readTexture(texture, images);
      const auto& e = gm.emissiveFactor;
      // Any positive emissive sum switches the material to unlit; the emissive colour itself is
      // not kept.
      if (e.size() == 3 && e[0] + e[1] + e[2] > 0) mat->unlit = true;
      materials_.push_back(std::move(mat));
    }
  }

  TexturePtr readTexture(int index, std::map<int, TexturePtr>& images) {
    if (static_cast<std::size_t>(index) >= m_.textures.size()) throw LoadError("no texture " + std::to_string(index));
    const tinygltf::Texture& t = m_.textures[index];
    if (t.source < 0 || static_cast<std::size_t>(t.source) >= m_.images.size())
      throw LoadError("texture " + std::to_string(index) + " has no image");
    if (auto it = images.find(t.source); it != images.end()) return it->second;
    const tinygltf::Image& img = m_.images[t.source];
    // Only 8-bit images with one to four channels pass, and the byte count must cover every pixel
    // because the copy loop below does not check again.
    if (img.width <= 0 || img.height <= 0 || img.bits != 8 || img.component < 1 || img.component > 4 ||
        img.image.size() < static_cast<std::size_t>(img.width) * img.height * img.component)
      throw LoadError("image '" + img.name + "' could not be decoded");
    auto tex = std::make_shared<Texture>(source_ + ":" + (img.name.empty() ? std::to_string(t.source) : img.name),
                                         img.width, img.height);
    auto& px = tex->mutablePixels();
    // Expands to four channels. One channel becomes opaque grey, two are grey and alpha, three get
    // alpha 255: a two-channel pixel (200, 50) turns into 200, 200, 200, 50.
    for (std::size_t i = 0; i < static_cast<std::size_t>(img.width) * img.height; ++i) {
      const unsigned char* s = &img.image[i * img.component];
      const unsigned char grey = s[0];
      px[i * 4 + 0] = s[0];
      px[i * 4 + 1] = img.component >= 3 ? s[1] : grey;
      px[i * 4 + 2] = img.component >= 3 ? s[2] : grey;
      px[i * 4 + 3] = img.component == 4 ? s[3] : (img.component == 2 ? s[1] : 255);
    }
    tex->markChanged();
    if (t.sampler >= 0 && static_cast<std::size_t>(t.sampler) < m_.samplers.size()) {
      const tinygltf::Sampler& s = m_.samplers[t.sampler];
      tex->setRepeat(s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE);
      // Only an explicit NEAREST turns smoothing off, so a sampler without a filter stays smooth.
      tex->setSmooth(s.magFilter != TINYGLTF_TEXTURE_FILTER_NEAREST);
    }
    images[t.source] = tex;
    return tex;
  }

  // Builds one part per glTF primitive, each with its own vertices and material. The position
  // count sets the vertex count, and every other stream must match it because they are all written
  // into the same vertex array.
  ModelMesh readMesh(int index) {
    const tinygltf::Mesh& gm = m_.meshes[index];
    ModelMesh mesh;
    mesh.name = gm.name;
    for (std::size_t p = 0; p < gm.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = gm.primitives[p];
      const std::string what = "mesh '" + gm.name + "' part " + std::to_string(p);
      // A mode of -1 means none was given, and glTF's default is triangles.
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
        throw LoadError(what + ": only triangles are supported");
      const int posAccessor = attribute(prim, "POSITION");
      if (posAccessor < 0) throw LoadError(what + ": no positions");
      const std::vector<double> pos = readAccessor(m_, posAccessor, 3, what.c_str());
      const std::size_t count = pos.size() / 3;
      std::vector<MeshVertex> v(count);
      for (std::size_t i = 0; i < count; ++i) v[i].position = mirror(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]);
      if (int a = attribute(prim, "NORMAL"); a >= 0) {
        const auto n = readAccessor(m_, a, 3, what.c_str());
        if (n.size() != pos.size()) throw LoadError(what + ": normals do not match the positions");
        for (std::size_t i = 0; i < count; ++i) {
          const glm::vec3 nv = mirror(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
          // A zero-length normal cannot be normalised without producing NaN, so it becomes
          // straight up.
          v[i].normal = glm::length(nv) > 0 ? glm::normalize(nv) : glm::vec3(0, 1, 0);
        }
      }
      if (int a = attribute(prim, "TEXCOORD_0"); a >= 0) {
        const auto uv = readAccessor(m_, a, 2, what.c_str());
        if (uv.size() != count * 2) throw LoadError(what + ": texture coordinates do not match the positions");
        for (std::size_t i = 0; i < count; ++i) v[i].uv = {uv[2 * i], uv[2 * i + 1]};
      }
      if (int a = attribute(prim, "COLOR_0"); a >= 0) {
        // Colours come as RGB or RGBA. Anything but VEC3 is requested as four components, so
        // readAccessor rejects the other shapes. A bad accessor index makes at() throw, which
        // load() reports like any other error.
        const int comps = componentsOf(m_.accessors.at(a).type);
        const auto c = readAccessor(m_, a, comps == 3 ? 3 : 4, what.c_str());
        const int n = comps == 3 ? 3 : 4;
        if (c.size() != count * n) throw LoadError(what + ": colours do not match the positions");
        // RGB colours get alpha 1. Clamping before scaling keeps the result within a byte: 0.5
        // gives 127.5, which rounds to 128.
        for (std::size_t i = 0; i < count; ++i)
          for (int k = 0; k < 4; ++k)
            v[i].color[k] = static_cast<std::uint8_t>(
                std::lround(std::clamp(k < n ? c[i * n + k] : 1.0, 0.0, 1.0) * 255));
      }
      std::vector<std::uint32_t> idx;
      if (prim.indices >= 0) {
        for (double i : readAccessor(m_, prim.indices, 1, what.c_str())) {
          // Tested while still a double, before the narrowing cast; with 4 vertices the highest
          // index accepted is 3.
          if (i < 0 || i >= static_cast<double>(count)) throw LoadError(what + ": an index is out of range");
          idx.push_back(static_cast<std::uint32_t>(i));
        }
      } else {
        // Without indices the vertices are used in file order, three to a triangle.
        for (std::size_t i = 0; i < count; ++i) idx.push_back(static_cast<std::uint32_t>(i));
      }
      if (idx.size() % 3 != 0) throw LoadError(what + ": the index count is not a multiple of 3");
      // Mirroring turns each triangle inside out: wind it the other way.
      for (std::size_t i = 0; i + 2 < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
      std::vector<VertexSkin> skin;
      const int joints = attribute(prim, "JOINTS_0"), weights = attribute(prim, "WEIGHTS_0");
      // Skinning needs both streams; with only one of them the part is built as a rigid mesh.
      if (joints >= 0 && weights >= 0) {
        const auto j = readAccessor(m_, joints, 4, what.c_str());
        const auto w = readAccessor(m_, weights, 4, what.c_str());
        if (j.size() != count * 4 || w.size() != count * 4)
          throw LoadError(what + ": joints or weights do not match the positions");
        skin.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
          glm::vec4 wv(w[4 * i], w[4 * i + 1], w[4 * i + 2], w[4 * i + 3]);
          for (int k = 0; k < 4; ++k) {
            // Joints are stored in one byte each, so a larger value would silently wrap to another
            // joint.
            if (j[4 * i + k] < 0 || j[4 * i + k] > 255) throw LoadError(what + ": a joint index is out of range");
            skin[i].joints[k] = static_cast<std::uint8_t>(j[4 * i + k]);
          }
          const float sum = wv.x + wv.y + wv.z + wv.w;
          // Rescales the weights to add up to 1: 0.5 and 0.25 become about 0.667 and 0.333. If
          // they add up to nothing, the vertex follows its first joint fully, since a zero total
          // would collapse it.
          skin[i].weights = sum > 0 ? wv / sum : glm::vec4(1, 0, 0, 0);
        }
      }
      MaterialPtr material;
      if (prim.material >= 0) {
        if (static_cast<std::size_t>(prim.material) >= materials_.size())
          throw LoadError(what + ": no material " + std::to_string(prim.material));
        material = materials_[prim.material];
      } else {
        // A primitive without a material gets a plain white one, so each part has a material and
        // the naming below can use it.
        material = makeMaterial({1, 1, 1, 1}, nullptr, "default");
      }
      // The first part keeps the mesh's name; later ones add their material's name after a dot.
      std::string name = gm.name + (p ? "." + material->name : std::string());
      auto built = skin.empty() ? std::make_shared<const Mesh>(name, std::move(v), std::move(idx))
                                : std::make_shared<const Mesh>(name, std::move(v), std::move(idx), std::move(skin));
      mesh.parts.push_back({std::move(built), std::move(material)});
    }
    return mesh;
  }

  // Joints are node indices, and a vertex's joint number is a position in this list. The order
  // must therefore stay as in the file, for the inverse bind matrices too.
  ModelSkin readSkin(const tinygltf::Skin& s) {
    ModelSkin skin;
    skin.name = s.name;
    const std::string what = "skin '" + s.name + "'";
    for (int j : s.joints) {
      if (j < 0 || static_cast<std::size_t>(j) >= m_.nodes.size()) throw LoadError(what + ": no joint node " + std::to_string(j));
      skin.joints.push_back(j);
    }
    // Vertices address joints with one byte, 0 to 255, so a longer list could not be reached in
    // full.
    if (skin.joints.size() > 256) throw LoadError(what + ": more than 256 joints");
    // Starts as identity matrices, which remain when the file gives no inverse bind matrices.
    auto matrices = std::make_shared<std::vector<glm::mat4>>(skin.joints.size(), glm::mat4(1));
    if (s.inverseBindMatrices >= 0) {
      const auto m = readAccessor(m_, s.inverseBindMatrices, 16, what.c_str());
      if (m.size() != skin.joints.size() * 16) throw LoadError(what + ": inverse bind matrices do not match the joints");
      for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        float f[16];
        for (int k = 0; k < 16; ++k) f[k] = static_cast<float>(m[j * 16 + k]);
        (*matrices)[j] = mirror(glm::make_mat4(f));
      }
    }
    skin.inverseBindMatrices = std::move(matrices);
    return skin;
  }

  // Fills every node first, then links parents, checks for cycles and picks the roots. The later
  // passes index nodes by the child numbers the first pass has range-checked.
  void readNodes(Model::Data& d) {
    d.nodes.resize(m_.nodes.size());
    for (std::size_t i = 0; i < m_.nodes.size(); ++i) {
      const tinygltf::Node& g = m_.nodes[i];
      ModelNode& n = d.nodes[i];
      n.name = g.name.empty() ? "node" + std::to_string(i) : g.name;
      if (g.matrix.size() == 16) {
        float f[16];
        for (int k = 0; k < 16; ++k) f[k] = static_cast<float>(g.matrix[k]);
        const glm::mat4 m = mirror(glm::make_mat4(f));
        // The matrix is split into translation, scale and rotation after mirroring. Scale is the
        // length of each axis column, and dividing the columns by it leaves the rotation.
        n.pose.translation = glm::vec3(m[3]);
        n.pose.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
        // A flattened axis would mean dividing by zero, so the rotation then keeps its default.
        if (n.pose.scale.x > 0 && n.pose.scale.y > 0 && n.pose.scale.z > 0)
          n.pose.rotation = glm::quat_cast(
              glm::mat3(glm::vec3(m[0]) / n.pose.scale.x, glm::vec3(m[1]) / n.pose.scale.y, glm::vec3(m[2]) / n.pose.scale.z));
      } else {
        if (g.translation.size() == 3) n.pose.translation = mirror(g.translation[0], g.translation[1], g.translation[2]);
        // glTF stores x, y, z, w while the glm constructor wants w first, hence index 3 in front.
        if (g.rotation.size() == 4)
          n.pose.rotation = glm::normalize(mirror(glm::quat(static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]),
                                                            static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]))));
        // Scale is not mirrored: flipping the x axis leaves the size along each axis unchanged.
        if (g.scale.size() == 3)
          n.pose.scale = {static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]), static_cast<float>(g.scale[2])};
      }
      if (g.mesh >= 0) {
        if (static_cast<std::size_t>(g.mesh) >= d.meshes.size()) throw LoadError("node '" + n.name + "': no mesh " + std::to_string(g.mesh));
        n.mesh = g.mesh;
      }
      if (g.skin >= 0) {
        if (static_cast<std::size_t>(g.skin) >= d.skins.size()) throw LoadError("node '" + n.name + "': no skin " + std::to_string(g.skin));
        n.skin = g.skin;
      }
      for (int c : g.children) {
        if (c < 0 || static_cast<std::size_t>(c) >= m_.nodes.size() || static_cast<std::size_t>(c) == i)
          throw LoadError("node '" + n.name + "': no child node " + std::to_string(c));
        n.children.push_back(c);
      }
    }
    // Each node has at most one parent, and no cycle: walking up from any node ends.
    for (std::size_t i = 0; i < d.nodes.size(); ++i)
      for (int c : d.nodes[i].children) {
        // A parent already set means a second claim on this node, even if the same list names it
        // twice.
        if (d.nodes[c].parent >= 0) throw LoadError("node '" + d.nodes[c].name + "' has two parents");
        d.nodes[c].parent = static_cast<int>(i);
      }
    // In a proper tree of N nodes a walk upwards meets at most N of them. Two nodes that are each
    // other's child reach a third step with N = 2, which proves the cycle.
    for (std::size_t i = 0; i < d.nodes.size(); ++i) {
      std::size_t steps = 0;
      for (int n = static_cast<int>(i); n >= 0; n = d.nodes[n].parent)
        if (++steps > d.nodes.size()) throw LoadError("the node tree has a cycle");
    }
    // Falls back to the first scene when the file names no default.
    const int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    if (static_cast<std::size_t>(scene) < m_.scenes.size()) {
      for (int r : m_.scenes[scene].nodes) {
        // Relies on the parent links made above: a scene root must have no parent, or it would
        // hang in the tree twice.
        if (r < 0 || static_cast<std::size_t>(r) >= d.nodes.size() || d.nodes[r].parent >= 0)
          throw LoadError("the scene names node " + std::to_string(r) + ", which is not a top node");
        d.roots.push_back(r);
      }
    } else {
      // With no usable scene, every node without a parent becomes a root.
      for (std::size_t i = 0; i < d.nodes.size(); ++i)
        if (d.nodes[i].parent < 0) d.roots.push_back(static_cast<int>(i));
    }
  }

  // Makes one track per channel, with one vec4 per key whatever the property. Tracks refer to
  // nodes by index, which matches Model::Data because readNodes keeps the file's order.
  AnimationClip readClip(const tinygltf::Animation& a) {
    std::vector<AnimationTrack> tracks;
    const std::string what = "clip '" + a.name + "'";
    for (const tinygltf::AnimationChannel& ch : a.channels) {
      AnimationTrack t;
      if (ch.target_path == "translation") t.property = AnimationTrack::Property::Translation;
      else if (ch.target_path == "rotation") t.property = AnimationTrack::Property::Rotation;
      else if (ch.target_path == "scale") t.property = AnimationTrack::Property::Scale;
      else continue;  // morph weights: not used by our models
      if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= m_.nodes.size())
        throw LoadError(what + ": no target node " + std::to_string(ch.target_node));
      if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= a.samplers.size())
        throw LoadError(what + ": no sampler " + std::to_string(ch.sampler));
      const tinygltf::AnimationSampler& s = a.samplers[ch.sampler];
      // Cubic spline samplers store tangents beside each value, so their output would not match
      // one value per key.
      if (s.interpolation == "CUBICSPLINE") throw LoadError(what + ": cubic spline keys are not supported");
      t.node = ch.target_node;
      t.step = s.interpolation == "STEP";
      for (double time : readAccessor(m_, s.input, 1, what.c_str())) t.times.push_back(static_cast<float>(time));
      const int n = t.property == AnimationTrack::Property::Rotation ? 4 : 3;
      const auto values = readAccessor(m_, s.output, n, what.c_str());
      // Each key needs n numbers, so 5 rotation keys need 20; the pointer arithmetic in the loop
      // depends on this.
      if (values.size() != t.times.size() * n) throw LoadError(what + ": keys and values do not match");
      for (std::size_t k = 0; k < t.times.size(); ++k) {
        const double* v = &values[k * n];
        if (t.property == AnimationTrack::Property::Rotation) {
          const glm::quat q = mirror(glm::quat(static_cast<float>(v[3]), static_cast<float>(v[0]),
                                               static_cast<float>(v[1]), static_cast<float>(v[2])));
          // Stored as x, y, z, w again, unlike the constructor's order; the other properties leave
          // w at 0.
          t.values.push_back({q.x, q.y, q.z, q.w});
        } else if (t.property == AnimationTrack::Property::Translation) {
          t.values.push_back(glm::vec4(mirror(v[0], v[1], v[2]), 0));
        } else {
          t.values.push_back({v[0], v[1], v[2], 0});
        }
      }
      // Equal neighbouring times are accepted; only a step backwards is refused.
      if (!std::is_sorted(t.times.begin(), t.times.end())) throw LoadError(what + ": key times go backwards");
      tracks.push_back(std::move(t));
    }
    return AnimationClip(a.name, std::move(tracks));
  }

  const tinygltf::Model& m_;
  std::string source_;
  std::vector<MaterialPtr> materials_;
};

}  // namespace

GltfLoader::Result GltfLoader::load(const std::string& path) {
  Result r;
  std::error_code ec;
  // The overload with an error code does not throw, so a path that cannot be examined is reported
  // as missing too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    r.error = path + ": no such file";
  } else {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    try {
      if (!loader.LoadBinaryFromFile(&m, &err, &warn, path)) {
        r.error = path + ": not a valid glTF binary file" + (err.empty() ? std::string() : " (" + err + ")");
      } else {
        r.warning = warn;
        // The converted data holds no reference to m, so the parsed file can be dropped when this
        // block ends.
        r.model = std::make_shared<const Model>(path, Reader(m, path).read());
      }
    } catch (const std::exception& e) {
      r.error = path + ": " + e.what();
    }
  }
  if (!r.error.empty()) {
    while (!r.error.empty() && (r.error.back() == '\n' || r.error.back() == ' ')) r.error.pop_back();
    r.model = Model::standIn(path, r.error);
  }
  return r;
}

}  // namespace fm
