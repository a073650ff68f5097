#include "platform/render/GltfLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <unistd.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelLibrary.h"
#include "platform/services/Log.h"

namespace fm {
namespace {

// The fixtures are built by the asset pipeline from assets/src/fixtures/.
ModelPtr fixture(const char* name) {
  Log log;
  const auto path = ModelLibrary(log).locate(std::string("fixtures/") + name);
  EXPECT_FALSE(path.empty()) << "fixture " << name << " not found";
  GltfLoader::Result r = GltfLoader::load(path.string());
  EXPECT_EQ(r.error, "");
  return r.model;
}

GameObject* childNamed(GameObject* parent, const std::string& name) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->name() == name) return parent->child(i);
  return nullptr;
}

TEST(GltfLoaderTest, MeshWithSeveralMaterialsKeepsEachPartAndTheEngineAxes) {
  ModelPtr model = fixture("parts");
  ASSERT_TRUE(model->loaded());
  const int block = model->findNode("block");
  ASSERT_GE(block, 0);
  const ModelMesh& mesh = model->meshes()[model->nodes()[block].mesh];
  ASSERT_EQ(mesh.parts.size(), 2u);
  EXPECT_EQ(mesh.parts[0].material->name, "paint");
  EXPECT_EQ(mesh.parts[1].material->name, "dark");
  EXPECT_NEAR(mesh.parts[1].material->color.r, 0.1f, 1e-3f);
  // The paint's texture is the file's 8 x 8 checker of red and white.
  const TexturePtr tex = mesh.parts[0].material->mainTexture;
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 8);
  bool red = false, white = false;
  for (int x = 0; x < 8; ++x) {
    const glm::u8vec4 p = tex->pixel(x, 0);
    red |= p == glm::u8vec4(255, 0, 0, 255);
    white |= p == glm::u8vec4(255, 255, 255, 255);
  }
  EXPECT_TRUE(red && white);

  // The dark part is the underside, the block spans 2 x 1 x 4 m and every triangle faces the way
  // its normals say, in the engine's winding.
  EXPECT_LT(mesh.parts[1].mesh->boundsMax().y, 0.01f);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const ModelPart& part : mesh.parts) {
    lo = glm::min(lo, part.mesh->boundsMin());
    hi = glm::max(hi, part.mesh->boundsMax());
    const auto& v = part.mesh->vertices();
    const auto& idx = part.mesh->indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      const glm::vec3 n = glm::cross(v[idx[i + 1]].position - v[idx[i]].position,
                                     v[idx[i + 2]].position - v[idx[i]].position);
      EXPECT_GT(glm::dot(n, v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal), 0) << part.mesh->name();
    }
  }
  EXPECT_NEAR(hi.x - lo.x, 2, 1e-3f);
  EXPECT_NEAR(hi.y - lo.y, 1, 1e-3f);
  EXPECT_NEAR(hi.z - lo.z, 4, 1e-3f);
  // The script put the marker at x +0.5 (right), z -1.5 (behind) in the game's axes.
  const glm::vec3 marker = glm::vec3(model->nodeMatrix(model->findNode("marker"))[3]);
  EXPECT_NEAR(marker.x, 0.5f, 1e-4f);
  EXPECT_NEAR(marker.y, 1.0f, 1e-4f);
  EXPECT_NEAR(marker.z, -1.5f, 1e-4f);
}

TEST(GltfLoaderTest, PlacedModelIsNamedObjectsWithTheirOwnMaterials) {
  Engine engine;
  ModelPtr model = fixture("parts");
  std::vector<GameObject*> objects;
  GameObject* a = model->instantiate(engine, nullptr, "a", &objects);
  GameObject* b = model->instantiate(engine, nullptr, "b");
  ASSERT_EQ(objects.size(), model->nodes().size());
  ASSERT_EQ(a->childCount(), 1);
  GameObject* root = a->child(0);
  EXPECT_EQ(root->name(), "root");
  GameObject* block = childNamed(root, "block");
  ASSERT_TRUE(block);
  EXPECT_EQ(objects[model->findNode("block")], block);
  // The first part on the node itself, the second on an extra child after the node's own.
  EXPECT_EQ(block->getComponent<MeshRenderer>()->material()->name, "paint");
  GameObject* dark = childNamed(block, "block.dark");
  ASSERT_TRUE(dark);
  EXPECT_EQ(dark->getComponent<MeshRenderer>()->material()->name, "dark");
  GameObject* marker = childNamed(root, "marker");
  ASSERT_TRUE(marker);
  EXPECT_NEAR(marker->transform().position().x, 0.5f, 1e-4f);
  // Repainting one copy leaves the other as it was.
  auto* paintA = childNamed(a->child(0), "block")->getComponent<MeshRenderer>();
  auto* paintB = childNamed(b->child(0), "block")->getComponent<MeshRenderer>();
  paintA->material()->mainTexture = nullptr;
  EXPECT_TRUE(paintB->material()->mainTexture);
}

TEST(GltfLoaderTest, SkinAndTwoClipsMoveTheJointsAndTheVertices) {
  Engine engine;
  ModelPtr model = fixture("skinned");
  ASSERT_EQ(model->skins().size(), 1u);
  ASSERT_EQ(model->clips().size(), 2u);
  const AnimationClip* bend = model->clip("bend");
  const AnimationClip* sway = model->clip("sway");
  ASSERT_TRUE(bend && sway);
  EXPECT_NEAR(bend->duration(), 1.0f, 0.05f);
  EXPECT_NEAR(sway->duration(), 2.0f, 0.05f);
  EXPECT_EQ(model->clip("walk"), nullptr);

  std::vector<GameObject*> objects;
  model->instantiate(engine, nullptr, "figure", &objects);
  GameObject* column = objects[model->findNode("column")];
  auto* renderer = column->getComponent<MeshRenderer>();
  ASSERT_TRUE(renderer->skinned());
  const Mesh& mesh = *renderer->mesh();
  ASSERT_TRUE(mesh.skinned());
  for (const VertexSkin& s : mesh.skin()) EXPECT_NEAR(s.weights.x + s.weights.y + s.weights.z + s.weights.w, 1, 1e-4f);

  // The top of the column under a clip's pose at `t`, through the joint matrices.
  const auto top = [&](const AnimationClip* clip, float t) {
    std::vector<NodePose> poses = model->restPoses();
    if (clip) clip->sample(t, poses);
    for (std::size_t n = 0; n < poses.size(); ++n) {
      objects[n]->transform().setLocalPosition(poses[n].translation);
      objects[n]->transform().setLocalRotation(poses[n].rotation);
    }
    std::vector<glm::mat4> joints;
    EXPECT_TRUE(renderer->jointMatrices(joints));
    glm::vec3 best(0, -1e9f, 0);
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
      const VertexSkin& s = mesh.skin()[i];
      glm::mat4 m(0);
      for (int k = 0; k < 4; ++k) m += joints[s.joints[k]] * s.weights[k];
      const glm::vec3 p = glm::vec3(column->transform().localToWorldMatrix() * m * glm::vec4(mesh.vertices()[i].position, 1));
      if (mesh.vertices()[i].position.y > 1.99f && p.y > best.y) best = p;  // a top corner
    }
    return best;
  };
  const glm::vec3 rest = top(nullptr, 0);
  EXPECT_NEAR(rest.y, 2, 0.01f);
  // "bend" turns the upper joint (at 1 m) 90 degrees pitch: the top ends level with the joint,
  // about 1 m to the front or back; at its start it is the rest pose.
  EXPECT_NEAR(glm::distance(top(bend, 0), rest), 0, 0.01f);
  const glm::vec3 bent = top(bend, 1);
  EXPECT_NEAR(bent.y, 1.1f, 0.15f);
  EXPECT_NEAR(std::abs(bent.z), 1, 0.15f);
  // The joint's turn is the game's own pitch of 90 degrees.
  std::vector<NodePose> poses = model->restPoses();
  bend->sample(1, poses);
  EXPECT_GT(std::abs(glm::dot(poses[model->findNode("upper")].rotation, quatFromEuler({90, 0, 0}))), 0.99f);
  // "sway" leans the whole column sideways at half time and comes back at the end.
  EXPECT_GT(std::abs(top(sway, 1).x), 0.5f);
  EXPECT_NEAR(glm::distance(top(sway, 2), rest), 0, 0.02f);
}

TEST(GltfLoaderTest, MissingOrCorruptFileGivesTheStandInAndSaysWhichFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("fm-gltf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Log log;
  const auto parts = ModelLibrary(log).locate("fixtures/parts");
  std::ifstream in(parts, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string badJson = good;
  badJson.replace(20, 8, "!@#$%^&*");  // inside the JSON chunk
  std::string badIndex = good;
  const auto meshes = badIndex.find("\"mesh\":0");
  ASSERT_NE(meshes, std::string::npos);
  badIndex.replace(meshes, 8, "\"mesh\":9");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.glb", ""},
      {"noise.glb", std::string(300, '\x5a')},
      {"truncated.glb", good.substr(0, good.size() / 2)},
      {"badjson.glb", badJson},
      {"badindex.glb", badIndex},
  };
  for (const auto& c : cases) {
    const auto path = dir / c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    GltfLoader::Result r = GltfLoader::load(path.string());
    EXPECT_NE(r.error.find(path.string()), std::string::npos) << c.name << ": " << r.error;
    ASSERT_TRUE(r.model) << c.name;
    EXPECT_FALSE(r.model->loaded()) << c.name;
    EXPECT_EQ(r.model->meshes().size(), 1u) << c.name;
  }
  GltfLoader::Result missing = GltfLoader::load((dir / "nothere.glb").string());
  EXPECT_NE(missing.error.find("nothere.glb"), std::string::npos);
  std::filesystem::remove_all(dir);

  // Through the library: logged once as an error naming the file, and the scene gets a box.
  Engine engine;
  ModelLibrary& library = ModelLibrary::of(engine);
  ModelPtr a = library.find("no_such_model");
  ModelPtr b = library.find("no_such_model");
  EXPECT_FALSE(a->loaded());
  EXPECT_EQ(a, b);
  int errors = 0;
  for (const auto& line : engine.log().lines())
    if (line.rfind("error:", 0) == 0 && line.find("no_such_model.glb") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  GameObject* placed = a->instantiate(engine);
  EXPECT_EQ(placed->name(), "no_such_model");
  ASSERT_EQ(placed->childCount(), 1);
  EXPECT_TRUE(placed->child(0)->getComponent<MeshRenderer>());
}

// The animator's pose picks the clip; a change of clip blends over the fade instead of jumping,
// looping clips wrap and held ones stay on their last key.
TEST(GltfLoaderTest, ClipPlayerPlaysThePoseClipAndBlendsBetweenClips) {
  Engine engine;
  ModelPtr model = fixture("skinned");
  GameObject* holder = engine.createObject("holder");
  auto* animator = holder->addComponent<Animator>();
  auto controller = std::make_shared<AnimatorController>("test", "bend");
  controller->addRule("swaying", "sway");
  animator->setRuntimeAnimatorController(controller);
  std::vector<GameObject*> objects;
  model->instantiate(engine, holder, "figure", &objects);
  ClipPlayer* player = model->addClipPlayer(*holder, objects);
  ASSERT_TRUE(player);
  player->animator = animator;
  player->fadeSeconds = 0.25f;
  player->setHolds("bend");
  GameObject* upper = objects[model->findNode("upper")];
  GameObject* lower = objects[model->findNode("lower")];
  const auto pitchOf = [](GameObject* o) { return glm::degrees(2 * std::asin(std::abs(o->transform().localRotation().x))); };
  const auto rollOf = [](GameObject* o) { return glm::degrees(2 * std::asin(std::abs(o->transform().localRotation().z))); };

  engine.runFrame(0.25);  // the first frame shows the clip's start
  engine.runFrame(0.25);
  engine.runFrame(0.25);  // bend, half way
  EXPECT_EQ(player->currentClip(), "bend");
  EXPECT_NEAR(pitchOf(upper), 45, 3);
  for (int i = 0; i < 4; ++i) engine.runFrame(0.25);  // held on its last key, 90 degrees
  EXPECT_NEAR(pitchOf(upper), 90, 1);

  animator->setBool("swaying", true);
  engine.runFrame(0.02);  // the switch: still what was shown
  EXPECT_EQ(player->currentClip(), "sway");
  EXPECT_NEAR(pitchOf(upper), 90, 1);
  engine.runFrame(0.125);  // half the fade: half way back from the bend
  EXPECT_NEAR(pitchOf(upper), 45, 5);
  engine.runFrame(0.125);
  EXPECT_NEAR(pitchOf(upper), 0, 1);
  // sway loops: at 2.25 s it is where it was at 0.25 s.
  for (int i = 0; i < 8; ++i) engine.runFrame(0.25);
  const float wrapped = rollOf(lower);
  std::vector<NodePose> poses = model->restPoses();
  model->clip("sway")->sample(0.25f, poses);
  EXPECT_NEAR(wrapped, glm::degrees(2 * std::asin(std::abs(poses[model->findNode("lower")].rotation.z))), 1);
  EXPECT_GT(wrapped, 2);

  // A pose without a clip keeps the last one and says so once.
  controller->addRule("dancing", "dance");
  animator->setBool("swaying", false);
  animator->setBool("dancing", true);
  engine.runFrame(0.1);
  engine.runFrame(0.1);
  EXPECT_EQ(player->currentClip(), "sway");
  int reports = 0;
  for (const std::string& line : engine.log().lines()) reports += line.find("no clip 'dance'") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace fm
