/*
 * Turns a model's node tables into live scene objects and answers name, pose and size queries on
 * them. Placing a model takes two passes: a stack walk creates one object per reachable node and
 * records it by node index, then a second pass adds the renderers, looking joints up in that
 * record. The same index order links restPoses, the object list handed back and the targets given
 * to addClipPlayer. Since addClipPlayer calls shared_from_this, the model must already be owned by
 * a shared_ptr.
 */
#include "platform/render/Model.h"

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace fm {

namespace {

// A point is scaled first, then rotated, then moved, because the rightmost matrix applies first.
glm::mat4 poseMatrix(const NodePose& p) {
  return glm::translate(glm::mat4(1), p.translation) * glm::mat4_cast(p.rotation) *
         glm::scale(glm::mat4(1), p.scale);
}

// A unit box with outward faces, for the stand-in.
MeshPtr standInBox() {
  static const MeshPtr mesh = [] {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    for (int axis = 0; axis < 3; ++axis)
      for (float sign : {-1.0f, 1.0f}) {
        glm::vec3 n(0);
        n[axis] = sign;
        // Two in-plane axes, ordered so that (b - a) x (c - a) points along n.
        glm::vec3 u(0), w(0);
        u[(axis + 1) % 3] = 1;
        w[(axis + 2) % 3] = 1;
        // Keeps u x w equal to n on both sides. On axis 0 with sign 1, u is y and w is z, and y x
        // z = +x; with sign -1 the swap gives z x y = -x.
        if (sign < 0) std::swap(u, w);
        // Taken before the face's four corners are pushed, so the third face starts at 8 and uses
        // vertices 8 to 11.
        const auto base = static_cast<std::uint32_t>(v.size());
        for (auto [a, b] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
          MeshVertex mv;
          // n, u and w reach 1 from the centre, so halving puts every coordinate at -0.5 or 0.5
          // and makes the sides 1 long.
          mv.position = (n + u * float(a) + w * float(b)) * 0.5f;
          mv.normal = n;
          mv.uv = {a * 0.5f + 0.5f, b * 0.5f + 0.5f};
          v.push_back(mv);
        }
        // u x w = n: a=(−,−), b=(+,−), c=(+,+) gives (b-a) x (c-a) = u x w, wound for our axes.
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      }
    return std::make_shared<const Mesh>("standin", std::move(v), std::move(idx));
  }();
  return mesh;
}

}  // namespace

Model::Model(std::string source, Data data) : source_(std::move(source)), data_(std::move(data)) {}

std::shared_ptr<const Model> Model::standIn(std::string source, std::string error) {
  Data d;
  ModelNode node;
  node.name = "standin";
  node.mesh = 0;
  // Lifts the box by half its height so that it stands on y = 0 instead of being sunk to its
  // middle.
  node.pose.translation = {0, 0.5f, 0};
  d.nodes.push_back(node);
  d.roots.push_back(0);
  d.meshes.push_back({"standin", {{standInBox(), makeMaterial({0.85f, 0.2f, 0.75f, 1}, nullptr, "standin")}}});
  auto m = std::make_shared<Model>(std::move(source), std::move(d));
  m->error_ = error.empty() ? "not loaded" : std::move(error);
  return m;
}

// With duplicate names the first clip wins. The pointer leads into this model's own data and is
// valid only while the model lives.
const AnimationClip* Model::clip(std::string_view name) const {
  for (const AnimationClip& c : data_.clips)
    if (c.name() == name) return &c;
  return nullptr;
}

int Model::findNode(std::string_view name) const {
  for (std::size_t i = 0; i < data_.nodes.size(); ++i)
    if (data_.nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<NodePose> Model::restPoses() const {
  std::vector<NodePose> poses;
  poses.reserve(data_.nodes.size());
  for (const ModelNode& n : data_.nodes) poses.push_back(n.pose);
  return poses;
}

// Climbs from the node to its top ancestor, putting each parent's matrix on the left: node C under
// B under A gives A * B * C. An index outside the table, such as -1, gives the identity. The
// parent links must not form a loop.
glm::mat4 Model::nodeMatrix(int node) const {
  glm::mat4 m(1);
  for (int n = node; n >= 0 && static_cast<std::size_t>(n) < data_.nodes.size(); n = data_.nodes[n].parent)
    m = poseMatrix(data_.nodes[n].pose) * m;
  return m;
}

// Counts what is placed, not what is stored: a mesh of 100 triangles used by three nodes adds 300.
std::size_t Model::triangleCount() const {
  std::size_t count = 0;
  for (const ModelNode& n : data_.nodes)
    if (n.mesh >= 0)
      for (const ModelPart& p : data_.meshes[n.mesh].parts) count += p.mesh->triangleCount();
  return count;
}

GameObject* Model::instantiate(Engine& engine, GameObject* parent, std::string name,
                               std::vector<GameObject*>* objects) const {
  if (name.empty()) name = std::filesystem::path(source_).stem().string();
  GameObject* root = engine.createObject(std::move(name), parent);
  instantiateInto(engine, *root, objects);
  return root;
}

void Model::instantiateInto(Engine& engine, GameObject& target, std::vector<GameObject*>* objectsOut) const {
  std::vector<GameObject*> objects(data_.nodes.size(), nullptr);
  // Parents before children, children in the file's order: depth first from the top nodes.
  std::vector<std::pair<int, GameObject*>> stack;
  // The stack hands back the last entry first, so pushing in reverse keeps the order: roots {3, 7}
  // go on as 7, 3 and node 3 is created first.
  for (auto it = data_.roots.rbegin(); it != data_.roots.rend(); ++it) stack.push_back({*it, &target});
  std::vector<std::pair<int, GameObject*>> extraParts;
  while (!stack.empty()) {
    auto [index, parent] = stack.back();
    stack.pop_back();
    // A bad index is skipped, and so is a node that already has its object. A node listed under
    // two parents is therefore created once, and a loop in the child lists still ends.
    if (index < 0 || static_cast<std::size_t>(index) >= data_.nodes.size() || objects[index]) continue;
    const ModelNode& node = data_.nodes[index];
    GameObject* o = engine.createObject(node.name, parent);
    o->transform().setLocalPosition(node.pose.translation);
    o->transform().setLocalRotation(node.pose.rotation);
    o->transform().setLocalScale(node.pose.scale);
    objects[index] = o;
    // Holds every created node whose mesh has parts, including those with just one.
    if (node.mesh >= 0 && !data_.meshes[node.mesh].parts.empty()) extraParts.push_back({index, o});
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back({*c, o});
  }
  // Renderers once every object exists: a skin's joints may be anywhere in the tree. Materials are
  // copied per placed model, so that repainting one copy leaves the others as they are.
  for (auto [index, o] : extraParts) {
    const ModelNode& node = data_.nodes[index];
    const ModelMesh& mesh = data_.meshes[node.mesh];
    std::vector<Handle<GameObject>> joints;
    std::shared_ptr<const std::vector<glm::mat4>> inverseBind;
    if (node.skin >= 0 && static_cast<std::size_t>(node.skin) < data_.skins.size()) {
      const ModelSkin& skin = data_.skins[node.skin];
      // A joint that cannot be resolved still takes a null slot, so that joint i keeps matching
      // inverse bind matrix i.
      for (int j : skin.joints)
        joints.push_back(j >= 0 && static_cast<std::size_t>(j) < objects.size() ? objects[j] : nullptr);
      inverseBind = skin.inverseBindMatrices;
    }
    for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
      const ModelPart& part = mesh.parts[p];
      GameObject* holder = o;
      if (p > 0)
        holder = engine.createObject(node.name + "." + (part.material ? part.material->name : std::string()), o);
      // A part without a material gets a default one, so the renderer is always given a material
      // of its own.
      auto material = std::make_shared<Material>(part.material ? *part.material : Material{});
      auto* r = holder->addComponent<MeshRenderer>(part.mesh, std::move(material));
      // A skin without inverse bind matrices is not bound, and its parts are left as plain meshes.
      if (inverseBind) r->setSkin(joints, inverseBind);
    }
  }
  // Nodes that no root leads to stay null in this list.
  if (objectsOut) *objectsOut = std::move(objects);
}

ClipPlayer* Model::addClipPlayer(GameObject& holder, const std::vector<GameObject*>& objects) const {
  if (data_.clips.empty()) return nullptr;
  std::vector<Handle<GameObject>> targets;
  targets.reserve(objects.size());
  for (GameObject* o : objects) targets.emplace_back(o);
  // The pointer passed below uses shared_ptr aliasing: it points at the clip list but shares
  // ownership of the whole model.
  auto* player = holder.addComponent<ClipPlayer>();
  // The clips live as long as the model, which the player keeps alive.
  player->setClips(std::shared_ptr<const std::vector<AnimationClip>>(shared_from_this(), &data_.clips),
                   std::move(targets), restPoses());
  return player;
}

}  // namespace fm
