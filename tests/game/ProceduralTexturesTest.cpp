// The drawn sprites and icons: each icon is a shape of its own that fills a fair part of its square
// without touching the rim, the steering arrows mirror each other, and the panel keeps its rounded
// corners inside its outer quarter, as nine-slicing needs.
#include <gtest/gtest.h>

#include "content/textures/ProceduralTextures.h"
#include "content/vehicles/VehicleVariants.h"
#include "platform/render/TextureLibrary.h"

namespace fm {
namespace {

double covered(const Texture& t) {
  double sum = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) sum += t.pixel(x, y).a / 255.0;
  return sum / (t.width() * t.height());
}

bool rimIsClear(const Texture& t) {
  for (int k = 0; k < t.width(); ++k)
    if (t.pixel(k, 0).a || t.pixel(k, t.height() - 1).a || t.pixel(0, k).a || t.pixel(t.width() - 1, k).a)
      return false;
  return true;
}

TEST(ProceduralTexturesTest, IconsAreDistinctShapesInsideTheirSquare) {
  const TexturePtr icons[] = {ProceduralTextures::steerIcon(false),  ProceduralTextures::steerIcon(true),
                              ProceduralTextures::brakeIcon(),       ProceduralTextures::throttleIcon(),
                              ProceduralTextures::pauseIcon(),       ProceduralTextures::soundIcon(true),
                              ProceduralTextures::soundIcon(false),  ProceduralTextures::cameraIcon(),
                              ProceduralTextures::lockIcon(),        ProceduralTextures::passengerIcon(),
                              ProceduralTextures::repairIcon(),      ProceduralTextures::tiltIcon(),
                              ProceduralTextures::steerButtonsIcon()};
  for (const TexturePtr& icon : icons) {
    SCOPED_TRACE(icon->name());
    EXPECT_GT(covered(*icon), 0.15);
    EXPECT_LT(covered(*icon), 0.7);
    EXPECT_TRUE(rimIsClear(*icon));
  }
  for (std::size_t a = 0; a < std::size(icons); ++a)
    for (std::size_t b = a + 1; b < std::size(icons); ++b)
      EXPECT_NE(icons[a]->pixels(), icons[b]->pixels()) << icons[a]->name() << " and " << icons[b]->name();
  const Texture &left = *icons[0], &right = *icons[1];
  int mismatched = 0;
  for (int y = 0; y < left.height(); ++y)
    for (int x = 0; x < left.width(); ++x)
      mismatched += std::abs(left.pixel(x, y).a - right.pixel(left.width() - 1 - x, y).a) > 8;
  EXPECT_EQ(mismatched, 0);
  // The left arrow points left: most of its head, the widest part, is in the left half.
  double leftHalf = 0, rightHalf = 0;
  for (int x = 0; x < left.width(); ++x) (x < left.width() / 2 ? leftHalf : rightHalf) += left.pixel(x, 30).a;
  EXPECT_GT(leftHalf, rightHalf);
}

TEST(ProceduralTexturesTest, PanelCornersLieInTheOuterQuarter) {
  const TexturePtr panel = ProceduralTextures::panel();
  const int q = panel->width() / 4, mid = panel->width() / 2;
  EXPECT_EQ(panel->pixel(1, 1).a, 0) << "rounded off";
  for (int k = q; k < panel->width() - q; ++k) {
    // Along each edge between the quarters the border is straight, one texel in.
    EXPECT_GT(panel->pixel(k, 2).a, 200);
    EXPECT_GT(panel->pixel(2, k).a, 200);
  }
  EXPECT_EQ(panel->pixel(mid, mid).a, 255);
}

// The library paints each texture when it is first asked for, under the very name the texture
// carries, and the generators paint each once per run.
TEST(ProceduralTexturesTest, TheLibraryMakesEachTextureUnderItsOwnNameWhenAsked) {
  Engine engine;
  TextureLibrary& library = TextureLibrary::of(engine);
  ProceduralTextures::registerAll(library);
  std::vector<std::string> names = {"road",           "dirt",
                                    "grass",          "water",
                                    "water_glint",    "circle",
                                    "ring",           "panel",
                                    "arrow",          "icon_left",
                                    "icon_right",     "icon_brake",
                                    "icon_throttle",  "icon_pause",
                                    "icon_sound_on",  "icon_sound_off",
                                    "icon_camera",    "icon_lock",
                                    "icon_passenger", "icon_repair",
                                    "icon_tilt",      "icon_steer_buttons",
                                    "white"};
  for (VehicleMode mode : {VehicleMode::City, VehicleMode::Offroad})
    for (const VehicleVariant& v : vehicleVariants(mode)) names.push_back("body_" + std::string(v.name));
  for (int v = 0; v < ProceduralTextures::kClothesVariants; ++v)
    names.push_back("clothes" + std::to_string(v));
  for (const std::string& name : names) {
    ASSERT_TRUE(library.contains(name)) << name;
    const TexturePtr t = library.find(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->name(), name);
    EXPECT_EQ(library.find(name), t) << name;  // made once
  }
  EXPECT_EQ(ProceduralTextures::road(), library.find("road"));
  EXPECT_FALSE(library.find("no such texture"));
}

}  // namespace
}  // namespace fm
