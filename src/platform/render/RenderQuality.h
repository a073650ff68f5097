// How much the 3D view costs to draw: a quality tier the player picks, kept in the settings store
// under keys of the engine's own (apart from the game's keys), and read by the window's renderer
// every frame. Each tier costs clearly less than the one above it (window_bench measures it):
//
//   tier     shadows                                  3D render scale  detail pixels
//   "high"   the sun's shadow map within the shadow   1                5
//            distance (25 m, a camera may set its own)
//   "medium" soft blobs under vehicles (ShadowBlob)   3/4              10
//            within 15 m
//   "low"    none                                     1/2              30
//
// Detail pixels are how far in the 3D picture (at its render scale) a coarser level of detail may
// stray from the finest (the terrain's patches, the buildings' stand-ins, lamps and trees turning
// coarse and then vanishing): more of them draw fewer triangles, which on a software rasteriser is
// most of the game thread's part of a frame. In the city at 1280 x 720 that puts a building's
// plain stand-in from about 64 m at high, 24 m at medium and 5 m at low; lamps and trees turn
// coarse from 44, 16 and 4 m, lamps go at 120, 45 and 10 m, trees at 200, 75 and 17 m. (Low's
// frame is mostly what every tier pays, the overhead map, the update and the swap: its 3D view has
// to give up more to cost clearly less than medium's.) The shadow map draws what keeps its outline
// when coarse (MeshPatch::coarseCasts) six times coarser than the view does.
//
// The render scale draws the 3D view into a smaller picture that is stretched to the window; the
// UI is always drawn at the window's full resolution, without its soft drop shadows at the low
// tier. A stored render scale overrides the tier's. Whole things under minimumObjectPixels()
// across are left out as well: specks at medium, people, cars and lamps far off at low. Until a
// tier is stored the renderer draws "high"; the window run's TierProbe picks one at the first
// start by measuring frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace fm {

class SettingsStore;

enum class QualityTier { High, Medium, Low };
enum class ShadowMode { Map, Blobs, None };

class RenderQuality : public Service {
 public:
  // The settings keys (strings and floats of their own, never read by the game).
  static constexpr const char* kTierKey = "fm.graphics.tier";
  static constexpr const char* kRenderScaleKey = "fm.graphics.renderScale";
  static constexpr float kMinRenderScale = 0.25f;
  // The low tier's: 640 x 360 in a 1280 x 720 window, each pixel doubled. At 0.75 the pixels
  // saved barely paid for stretching the picture to the window on a software rasteriser.
  static constexpr float kLowRenderScale = 0.5f;
  // The medium tier's: 960 x 540 in a 1280 x 720 window, stretched smoothly. Most of that tier's
  // frame is the 3D picture's pixels, which the shadow map's absence barely changes: at full scale
  // it cost within 15 % of the high tier's in offroad, where there is little to cast shadows.
  static constexpr float kMediumRenderScale = 0.75f;
  // Window pixels across a thing's bounding sphere: at 720 rows and 60 degrees a thing goes at
  // about 20 m for every metre of that sphere's width.
  static constexpr float kLowMinimumObjectPixels = 32;
  // The medium tier's: specks, a quarter of the low tier's (a person from about 240 m).
  static constexpr float kMediumMinimumObjectPixels = 8;

  static RenderQuality& of(Engine& engine);
  explicit RenderQuality(Engine& engine) : engine_(engine) {}

  // The stored tier, or nothing before one was chosen (or when the stored text is no tier).
  std::optional<QualityTier> storedTier() const;
  QualityTier tier() const { return storedTier().value_or(QualityTier::High); }
  void setTier(QualityTier tier);
  ShadowMode shadows() const;
  // Pixels on screen that a coarser level of detail may stray from the finest, at this tier.
  float detailPixels() const;
  // Whole things (a person, a car, a lamp) spanning fewer window pixels than this are not drawn
  // on the screen at this tier: none are at high.
  float minimumObjectPixels() const;
  // Whether the UI draws the soft shadows under its panels and buttons: not at the low tier, where
  // blending them over the screen cost a software rasteriser what the smaller picture saved.
  bool dropShadows() const { return tier() != QualityTier::Low; }
  // The stored scale when there is one (0.25..1), else the tier's.
  float renderScale() const;
  // Stores a scale of 0.25..1 (0 goes back to the tier's own).
  void setRenderScale(float scale);

  // The tier a first start tries first (TierProbe measures from there), from what draws and how
  // many cores it has: a graphics card
  // draws "high"; a software rasteriser (llvmpipe and the like) "high" on six threads or more,
  // "medium" on two to five, "low" on one. `threads` is the rasteriser's (LP_NUM_THREADS when set,
  // else the machine's cores).
  static QualityTier defaultFor(std::string_view rendererName, unsigned threads);
  // Whether the OpenGL renderer's name is a software rasteriser's (llvmpipe, softpipe, swrast).
  static bool isSoftwareRasteriser(std::string_view rendererName);
  // The rasteriser threads defaultFor counts: LP_NUM_THREADS when it is a number, else
  // threadsToAskFor(the cores).
  static unsigned rasteriserThreads();
  // The threads the window asks a software rasteriser for when LP_NUM_THREADS is not set: one
  // fewer than the cores from kCoresToLeaveOneFree on. llvmpipe starts a thread per core, and the
  // game thread, which sets up every draw and transforms its vertices, then waits for a core
  // behind them: on 15 cores leaving it one took the high tier's p95 from 7.7-8.2 to 6.9-7.1 ms
  // in offroad. With fewer cores a thread's shading is worth more than the wait it saves.
  static constexpr unsigned kCoresToLeaveOneFree = 8;
  static unsigned threadsToAskFor(unsigned cores);

  static const char* name(QualityTier tier);
  // "high", "medium" or "low"; nothing for any other text.
  static std::optional<QualityTier> parse(std::string_view text);

 private:
  Engine& engine_;
};

}  // namespace fm
