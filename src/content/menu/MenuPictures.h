// The menus' pictures of the game's own world, drawn once per run by cameras that render into
// textures and then go: the city card's view down the menu street, the offroad card's rickshaw on
// the first level's track, and the level selection's view over the offroad hills, pond and tracks.
//
// Nothing of them is done before the menu's first frame is on the screen: from the second frame
// the city picture is taken, and the offroad ground is built on workers (the first offroad load
// then finds it done; its build is about 0.2 s of CPU that the first frame would share the cores
// with). The offroad pictures are taken on the first frame after it is ready. A texture is in the
// library only once its picture has been drawn, so an overlay built before then shows its plain
// look instead.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/Texture.h"

namespace fm {

namespace MenuPictures {

inline constexpr const char* kCity = "picture_city";
inline constexpr const char* kOffroad = "picture_offroad";
inline constexpr const char* kLevels = "picture_levels";
// Pixels: the cards' frame shape and the level selection's screen shape.
inline constexpr int kCardWidth = 512, kCardHeight = 352;
inline constexpr int kWideWidth = 640, kWideHeight = 360;

// Sets up the pictures not drawn yet in this run; `street` is the menu street's vehicle (the city
// picture looks at it where it starts).
void build(Engine& engine, GameObject& street);

}  // namespace MenuPictures

// Takes the pictures: stages its set when `ready` says so, lets the renderer draw it once, then
// hands the textures to the library and removes the set and itself.
class MenuPictureTaker : public Component {
 public:
  std::function<bool(Engine&)> ready;
  std::function<GameObject*(Engine&)> stage;  // builds the set with its cameras, returns its root
  std::vector<TexturePtr> pictures;

  void update() override;

 private:
  Handle<GameObject> set_;
  bool firstFrameShown_ = false;
  bool staged_ = false;
};

}  // namespace fm
