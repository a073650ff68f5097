/*
 * Renders pictures of the menu street and of an offroad landscape into textures, and adds them to
 * the texture library for the menus to find. For pictures the library lacks, the build step
 * creates render targets and a taker component holding functions that say when and how to stage
 * them. The taker then moves one step per update: wait, stage a set whose cameras draw into those
 * targets, and a frame later publish the textures and remove the set. Camera and taker share the
 * same texture objects, so what is drawn is what gets published.
 */
#include "content/menu/MenuPictures.h"

#include <string>

#include "content/menu/MenuModels.h"
#include "content/meshes/MeshBuilder.h"
#include "content/offroad/OffroadLayout.h"
#include "content/offroad/OffroadProps.h"
#include "content/offroad/OffroadTerrain.h"
#include "content/textures/ProceduralTextures.h"
#include "content/vehicles/VehicleVariants.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"

namespace fm {

namespace {

// The offroad set stands this far under everything else in the menu scene, out of every other
// camera's reach.
constexpr glm::vec3 kOffroadSet{0, -1000, 0};
// Props further than this from the first slot (m) are out of both offroad pictures.
constexpr float kPropReach = 260;

Camera* pictureCamera(Engine& e, GameObject& parent, const char* name, const TexturePtr& target,
                      const glm::vec3& at, const glm::vec3& lookAt, float fov, float nearClip,
                      float farClip) {
  // The camera is a child of the set only so that it is removed with it; its position and target
  // are in world space. The position is set first, because the look direction is worked out from
  // it.
  GameObject* o = e.createObject(name, &parent);
  o->transform().setPosition(at);
  o->transform().lookAt(lookAt);
  auto* c = o->addComponent<Camera>();
  c->setTargetTexture(target);
  c->setFieldOfView(fov);
  c->setNearClip(nearClip);
  c->setFarClip(farClip);
  c->setDepth(-20);  // before the screen's camera
  return c;
}

GameObject* stageOffroad(Engine& e, const TexturePtr& card, const TexturePtr& wide) {
  using namespace OffroadLayout;
  GameObject* set = e.createObject("offroadpictures");
  set->transform().setPosition(kOffroadSet);
  e.createObject("ground", set)
      ->addComponent<MeshRenderer>(OffroadTerrain::mesh(e), makeMaterial({1, 1, 1, 1}, nullptr, "ground"));
  // The ponds in reach, as the level has them: water level planes the banks rise out of.
  const MaterialPtr water = makeMaterial({1, 1, 1, 0.86f}, ProceduralTextures::water(), "water");
  water->unlit = true;
  for (std::size_t k = 0; k < kPonds.size(); ++k) {
    const Pond& pond = kPonds[k];
    // Measured to the pond's centre, so a pond centred further out is dropped even if its bank
    // reaches inside. Ground positions are 2D here: their y is the world's z.
    if (glm::length(pond.centre - kSlots[0]) > kPropReach) continue;
    MeshBuilder plane;
    // The plane reaches 10 m past the radius on each side: a radius of 20 gives an edge of 60 and
    // a tiling of 5 by 5.
    const float edge = 2 * (pond.radius + 10);
    plane.plane({edge, edge}, 1, {edge / 12, edge / 12});
    GameObject* o = e.createObject("pond", set);
    o->transform().setLocalPosition(
        {pond.centre.x, OffroadTerrain::pondLevel(static_cast<int>(k)), pond.centre.y});
    o->addComponent<MeshRenderer>(plane.build("picturepond"), water);
  }
  const MaterialPtr plain = makeMaterial({1, 1, 1, 1}, nullptr, "props");
  MeshPtr meshes[6];
  // Indexed by the placement's kind, so the order must match that enumeration.
  static const char* const kModels[6] = {"props/tree_broadleaf", "props/tree_pine", "props/bush",
                                         "props/rock",           "props/rock",      "props/fence"};
  for (const OffroadProps::Placement& p : OffroadProps::layout()) {
    if (glm::length(glm::vec2(p.position.x, p.position.z) - kSlots[0]) > kPropReach) continue;
    const auto k = static_cast<std::size_t>(p.kind);
    // Built at the first placement of its kind within reach, then shared by the later ones.
    if (!meshes[k]) meshes[k] = OffroadProps::levelledMesh(e, kModels[k], 0.18f, 2.2f);
    GameObject* o = e.createObject("prop", set);
    o->transform().setLocalPosition(p.position);
    o->transform().setLocalEulerAngles({0, p.yaw, 0});
    o->transform().setLocalScale(glm::vec3(p.scale));
    o->addComponent<MeshRenderer>(meshes[k], plain);
  }
  // The first level's rickshaw a few metres up its track towards the pickup.
  const glm::vec2 slot = kSlots[0];
  const float ground = OffroadTerrain::heightAt(slot.x, slot.y + 10);
  GameObject* holder = e.createObject("rickshaw", set);
  holder->transform().setLocalPosition({slot.x, ground, slot.y + 10});
  buildMenuVehicle(e, *holder, VehicleMode::Offroad, vehicleVariants(VehicleMode::Offroad)[0], kSlotYaw + 20,
                   1);

  // The cameras take world positions while the set's children use local ones, so the set's offset
  // is added here: ground at 3 m becomes y = -997.
  const glm::vec3 origin = kOffroadSet + glm::vec3(slot.x, ground, slot.y + 10);
  pictureCamera(e, *set, "offroadcard", card, origin + glm::vec3(-3.4f, 1.9f, 5.2f),
                origin + glm::vec3(0.4f, 0.8f, -0.6f), 50, 0.2f, 400);
  pictureCamera(e, *set, "levelsview", wide, origin + glm::vec3(45, 48, -75), origin + glm::vec3(-10, 0, 95),
                55, 1, 900);
  return set;
}

GameObject* stageCity(Engine& e, const TexturePtr& card, const glm::vec3& vehicle) {
  // Holds nothing but the camera, as the street is already in the scene; destroying this set
  // leaves the street alone.
  GameObject* set = e.createObject("citypictures");
  // High over the far pavement, looking back along the street at the rickshaw and the houses.
  pictureCamera(e, *set, "citycard", card, vehicle + glm::vec3(-0.3f, 0.28f, -0.75f),
                vehicle + glm::vec3(0.05f, 0.06f, 0.05f), 50, 0.02f, 40);
  return set;
}

}  // namespace

// If the set is ready at once, the first update only returns, the second stages and the third
// publishes.
void MenuPictureTaker::update() {
  if (!firstFrameShown_) {
    firstFrameShown_ = true;
    return;
  }
  if (!staged_) {
    // Asked again on each update until it says yes; a taker without this function stages straight
    // away.
    if (ready && !ready(engine())) return;
    staged_ = true;
    if (stage) set_ = stage(engine());
    return;  // the renderer draws the set at the end of this frame
  }
  TextureLibrary& library = TextureLibrary::of(engine());
  for (const TexturePtr& t : pictures) library.add(t);
  if (GameObject* set = set_.get()) engine().destroy(set);
  engine().destroy(&gameObject());
}

void MenuPictures::build(Engine& e, GameObject& street) {
  TextureLibrary& library = TextureLibrary::of(e);
  if (!library.contains(kCity)) {
    TexturePtr card = Texture::renderTarget(kCity, kCardWidth, kCardHeight);
    auto* taker = e.createObject("citypicturetaker")->addComponent<MenuPictureTaker>();
    // Copied now because the vehicle drives on before the picture is staged.
    const glm::vec3 at = street.transform().position();
    taker->stage = [card, at](Engine& engine) { return stageCity(engine, card, at); };
    taker->pictures = {card};
  }
  // One set draws both pictures, so if either is missing both are taken again.
  if (!library.contains(kOffroad) || !library.contains(kLevels)) {
    TexturePtr card = Texture::renderTarget(kOffroad, kCardWidth, kCardHeight);
    TexturePtr wide = Texture::renderTarget(kLevels, kWideWidth, kWideHeight);
    auto* taker = e.createObject("offroadpicturetaker")->addComponent<MenuPictureTaker>();
    taker->ready = [](Engine& engine) { return OffroadTerrain::ready(engine); };
    taker->stage = [card, wide](Engine& engine) { return stageOffroad(engine, card, wide); };
    taker->pictures = {card, wide};
  }
}

}  // namespace fm
