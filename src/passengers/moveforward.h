// The self-running street, and the walk of what it creates.
//
// On an object tagged "Player" it is the street vehicle: it drives along its own local up axis on
// an endless road of two segments, `part1` and `part2`, whose trigger volumes (tagged so) leap-frog:
// entering one moves the other `distance` further along world minus Z. It wears one of the first four
// `rickshawtexture`s (on its own renderer, or on the first one of a model hung below it), and every 8 s for 50 cycles its sequence `instantiatecars` clears the street
// (destroy(): everything tagged "Grass" or "Street") and creates one car at `pos` and two pedestrians
// at `personpos` 0 and 1, all at a tenth of their size and each carrying its own moveforward. After
// the 50th clearing, 400 s after the start, the street stays empty.
//
// On any other object it only moves it along its own local forward axis at `speed` units per second
// (created cars at 1, pedestrians at 0.3). The role is read from the tag at every call.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/render/Texture.h"

namespace fm {

class AnimatorController;

class moveforward : public Component {
 public:
  float speed = 0;  // units per second; 0 at start becomes 1
  Handle<GameObject> part1;
  Handle<GameObject> part2;
  std::vector<TexturePtr> rickshawtexture;
  float distance = 0;
  std::vector<Template> cars;
  Handle<GameObject> pos;
  std::vector<TexturePtr> pesdestrianmaterial;
  Template pedestrian;
  std::vector<Handle<GameObject>> personpos;
  std::shared_ptr<AnimatorController> anim;
  int rand = 0;
  Handle<GameObject> person;
  Handle<GameObject> car;

  // Removes every object tagged "Grass" or "Street".
  void destroy();

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void registerNames(NameTable& names) override;
  void describe(FieldList& fields) const override;

  // Cycles of the street and the scaled seconds each lasts.
  static constexpr int kCycles = 50;
  static constexpr float kCycleSeconds = 8;

 private:
  Sequence instantiatecars();
  bool isStreetVehicle() const;
  void moveAhead(const Handle<GameObject>& segment);
};

}  // namespace fm
