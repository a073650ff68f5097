// The window backend: draws the engine's scene and UI into an SDL window, plays its audio model
// through OpenAL and feeds SDL's input to the UI and the vehicle kit's controls. It hooks the
// engine's system services to the desktop: the screen resolution sizes the window, links open in
// the browser, shared text goes to the clipboard.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/FrameStats.h"
#include "platform/backend/GlRenderer.h"
#include "platform/core/Backend.h"

namespace fm {

class Engine;
class GlTextureCache;
class OpenAlAudio;
class RasteriserScenes;
class SdlInput;
class SdlWindow;
class TierProbe;
class UiRenderer;

class WindowBackend : public Backend {
 public:
  struct Options {
    GlRenderer::Options renderer;
    // Tests of the picture run without a sound device.
    bool audio = true;
    // Sound starts with the player's first touch, click or key instead of at once: a browser lets a
    // page play only after a gesture, and making its audio before that is wasted start-up time.
    bool audioOnFirstInput = false;
    // Measure the shown frames to pick the quality tier on a first start and step it down once
    // when play stays slow (TierProbe). Off where the tier is fixed: --quality, benches, tests.
    bool adaptQuality = false;
    // Where what is slow to build is kept for the next start (the font atlas); empty: nowhere.
    std::filesystem::path cacheDir;
  };

  // `window` must outlive the backend; its OpenGL context must be current.
  WindowBackend(Engine& engine, SdlWindow& window, Options options);
  ~WindowBackend() override;

  // False when the renderer could not start (the reason is in the log).
  bool valid() const;
  // Makes every GL object again, for a context that was lost and restored (a browser may take a
  // page's WebGL context away at any time). The old objects are gone with the old context.
  void rebuildGraphics();

  // Handles pending window and input events; false once the window has been closed.
  bool pumpEvents();
  // Frame step 8: draws, shows the picture (or holds it until the next is drawn: holdsFrames())
  // and brings the audio output up to date.
  void present(Engine& engine) override;
  void showFrame() override;
  void sceneUnloaded(Engine& engine) override;
  // Whether a drawn frame waits until the next one is drawn (see the source) before it goes to the
  // screen.
  bool holdsFrames() const { return holdsFrames_; }
  bool framePending() const { return framePending_; }
  // Draws the current state into the back buffer without showing it.
  void draw(Engine& engine);
  // Draws the current state and reads it back, RGBA rows top first.
  bool capture(Engine& engine, std::vector<std::uint8_t>& rgba, int& width, int& height);
  // Draws the current state and writes it as a PNG.
  bool screenshot(Engine& engine, const std::filesystem::path& file, std::string& error);
  // A screenshot asked for by F12, written at the next present.
  bool screenshotRequested() const { return screenshotRequested_; }

  SdlInput& input() { return *input_; }
  OpenAlAudio* audio() { return audio_.get(); }
  const GlRenderer::Stats& renderStats() const;
  // The time between one buffer swap and the next, ms, for every frame shown so far.
  const FrameStats& swapTimes() const { return swapTimes_; }
  void clearSwapTimes() { swapTimes_.clear(); }
  std::string rendererName() const;
  // Null unless Options::adaptQuality.
  const TierProbe* tierProbe() const { return probe_.get(); }

 private:
  void syncScreenSize();

  Engine& engine_;
  SdlWindow& window_;
  GlRenderer::Options rendererOptions_;
  std::filesystem::path cacheDir_;
  std::unique_ptr<GlTextureCache> textures_;
  std::unique_ptr<GlRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<OpenAlAudio> audio_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<TierProbe> probe_;
  std::unique_ptr<RasteriserScenes> rasteriserScenes_;  // null but on llvmpipe
  FrameStats swapTimes_;
  std::chrono::steady_clock::time_point lastSwap_{};
  bool holdsFrames_ = false;
  bool framePending_ = false;  // drawn and not yet shown
  bool screenshotRequested_ = false;
  bool audioPending_ = false;                  // waiting for the first input to start the sound
  bool audioAfterFirstFrame_ = false;          // the sound device opens once the first frame is out
  static constexpr int kTrimAfterResize = 30;  // frames
  // The first frame of a scene uploads its meshes and drops their copies; the old scene is gone.
  static constexpr int kTrimAfterLoad = 2;  // frames
  int framesToTrim_ = 0;
  bool resizedSinceTrim_ = false;
  int sceneLoadsSeen_ = 0;
  bool presentedOnce_ = false;
  int screenshotCount_ = 0;
};

}  // namespace fm
