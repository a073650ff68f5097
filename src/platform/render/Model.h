// A model loaded from a glTF file: its node tree, meshes (one part per material), skins and clips,
// in the engine's axes. Immutable and shared by every copy placed in a scene.
//
// Placing one (instantiate) builds the node tree as objects: each node an object of the node's
// name, its children in the file's order, so scene code finds the seats, wheels and alighting
// spots by name. A mesh with several materials puts its first part on the node's own object (the
// one whose material scene code repaints) and each further part on an extra child named
// "<node>.<material>", after the node's own children. A skinned mesh's renderer is bound to the
// objects of its joints.
//
// A file that is missing or does not load gives a stand-in model (loaded() false, error() saying
// why): a plain box, so that a scene still shows where the model should be.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace fm {

class ClipPlayer;
class Engine;
class GameObject;

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  NodePose pose;  // local rest pose
  int mesh = -1;
  int skin = -1;
};

struct ModelPart {
  MeshPtr mesh;
  MaterialPtr material;
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPart> parts;
};

struct ModelSkin {
  std::string name;
  std::vector<int> joints;  // node indices
  std::shared_ptr<const std::vector<glm::mat4>> inverseBindMatrices;
};

class Model : public std::enable_shared_from_this<Model> {
 public:
  // Filled in by the loader.
  struct Data {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the scene's top nodes, in order
    std::vector<ModelMesh> meshes;
    std::vector<ModelSkin> skins;
    std::vector<AnimationClip> clips;
  };

  Model(std::string source, Data data);
  // The box shown for a model that could not be loaded from `source`, and why.
  static std::shared_ptr<const Model> standIn(std::string source, std::string error);

  // The file it came from.
  const std::string& source() const { return source_; }
  bool loaded() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  const std::vector<ModelNode>& nodes() const { return data_.nodes; }
  const std::vector<int>& roots() const { return data_.roots; }
  const std::vector<ModelMesh>& meshes() const { return data_.meshes; }
  const std::vector<ModelSkin>& skins() const { return data_.skins; }
  const std::vector<AnimationClip>& clips() const { return data_.clips; }
  // Null when there is none of that name.
  const AnimationClip* clip(std::string_view name) const;
  // The first node of that name, or -1.
  int findNode(std::string_view name) const;
  // The rest poses of every node, ready for clips to write over.
  std::vector<NodePose> restPoses() const;
  // A node's rest pose relative to the model's origin (through its parents).
  glm::mat4 nodeMatrix(int node) const;
  std::size_t triangleCount() const;

  // Builds the node tree under a new object `name` (default: the file's stem) under `parent`.
  // `objects`, when given, receives each node's object by node index.
  GameObject* instantiate(Engine& engine, GameObject* parent = nullptr, std::string name = {},
                          std::vector<GameObject*>* objects = nullptr) const;
  // Builds the model's top nodes straight under `target`, after its existing children.
  void instantiateInto(Engine& engine, GameObject& target, std::vector<GameObject*>* objects = nullptr) const;
  // A clip player on `holder` for a placed copy (`objects` as instantiate gave them); null when
  // the model has no clips.
  ClipPlayer* addClipPlayer(GameObject& holder, const std::vector<GameObject*>& objects) const;

 private:
  std::string source_;
  std::string error_;
  Data data_;
};

using ModelPtr = std::shared_ptr<const Model>;

}  // namespace fm
