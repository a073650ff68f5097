#include "platform/backend/WindowBackend.h"

#include <SDL.h>
#include "platform/backend/GlApi.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>

#include "platform/backend/GlTextureCache.h"
#include "platform/backend/OpenAlAudio.h"
#include "platform/backend/PngWriter.h"
#include "platform/backend/RasteriserScenes.h"
#include "platform/backend/SdlInput.h"
#include "platform/backend/SdlWindow.h"
#include "platform/backend/UiRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/TierProbe.h"
#include "platform/services/Log.h"
#include "platform/services/ShareService.h"
#include "platform/services/SystemServices.h"
#include "platform/ui/UiSystem.h"

namespace fm {

namespace {

// "faremeter-20250101-120000-1.png" in the working directory.
std::filesystem::path screenshotName(int count) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  return std::string("faremeter-") + stamp + "-" + std::to_string(count) + ".png";
}

// About a quarter of a busy frame's triangles: enough draws between flushes that the extra
// passes over the tiles cost less than the shading they let run alongside.
constexpr int kSoftwareFlushTriangles = 8000;
constexpr unsigned kFlushThreads = 4;

}  // namespace

WindowBackend::WindowBackend(Engine& engine, SdlWindow& window, Options options)
    : engine_(engine), window_(window) {
  textures_ = std::make_unique<GlTextureCache>();
  // With few threads the rasteriser has no time to spare while the draws are set up: there the
  // flushes only add passes over the tiles.
  if (RenderQuality::isSoftwareRasteriser(window.rendererName()) && options.renderer.flushTriangles == 0 &&
      RenderQuality::rasteriserThreads() >= kFlushThreads)
    options.renderer.flushTriangles = kSoftwareFlushTriangles;
  // A software rasteriser makes the swap wait until the frame's last pixels are shaded; without
  // vsync nothing else paces the frames. There the next frame's update runs while the rasteriser's
  // threads finish, and the swap comes just before the next frame is drawn: a little of what a
  // GPU's driver gets by queueing frames. (Drawing the shadow map and the overhead map ahead of the
  // swap as well often made frames slower.) With vsync the swap waits for the display, and holding
  // a frame would only add to the input's delay.
  holdsFrames_ = RenderQuality::isSoftwareRasteriser(window.rendererName()) && !window.vsyncActive();
  if (RasteriserScenes::keepsReferences(window.rendererName()))
    rasteriserScenes_ = std::make_unique<RasteriserScenes>();
  rendererOptions_ = options.renderer;
  cacheDir_ = options.cacheDir;
  scene_ = std::make_unique<GlRenderer>(engine.log(), *textures_, rendererOptions_);
  ui_ = std::make_unique<UiRenderer>(engine.log(), *textures_, options.cacheDir);
  audioAfterFirstFrame_ = options.audio && !options.audioOnFirstInput;
  audioPending_ = options.audio && options.audioOnFirstInput;
  input_ = std::make_unique<SdlInput>(engine);
  if (options.adaptQuality) {
    TierProbe::Options probe;
    probe.paced = window.vsyncActive();
    // The thread count is only the first guess: the probe measures from there.
    probe_ = std::make_unique<TierProbe>(
        RenderQuality::of(engine),
        RenderQuality::defaultFor(window.rendererName(), RenderQuality::rasteriserThreads()), probe);
  }
  engine.system().setResolutionHandler([this](int w, int h) { window_.setSize(w, h); });
  engine.system().setUrlOpener([&log = engine.log()](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log.warning(std::string("LINK: cannot open ") + url + ": " + SDL_GetError());
    return false;
  });
  engine.share().setClipboard([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
  syncScreenSize();
  resizedSinceTrim_ = false;  // the first size: no old buffers yet
}

WindowBackend::~WindowBackend() {
  engine_.system().setResolutionHandler(nullptr);
  engine_.system().setUrlOpener(nullptr);
  engine_.share().setClipboard(nullptr);
  input_.reset();
  audio_.reset();
  rasteriserScenes_.reset();
  ui_.reset();
  scene_.reset();
  textures_.reset();
}

bool WindowBackend::valid() const {
  return scene_->valid() && ui_->valid();
}

void WindowBackend::rebuildGraphics() {
  if (rasteriserScenes_) rasteriserScenes_->forget();
  ui_.reset();
  scene_.reset();
  textures_ = std::make_unique<GlTextureCache>();
  scene_ = std::make_unique<GlRenderer>(engine_.log(), *textures_, rendererOptions_);
  ui_ = std::make_unique<UiRenderer>(engine_.log(), *textures_, cacheDir_);
  framePending_ = false;
  engine_.log().info(std::string("WINDOW: graphics rebuilt") +
                     (valid() ? "" : ", but the renderer did not start"));
}

const GlRenderer::Stats& WindowBackend::renderStats() const {
  return scene_->stats();
}

std::string WindowBackend::rendererName() const {
  return window_.rendererName();
}

void WindowBackend::syncScreenSize() {
  const glm::ivec2 d = window_.drawableSize();
  if (engine_.ui().screenSize() == d) return;
  engine_.ui().setScreenSize(d.x, d.y);
  // Once the sizes stop changing the old sizes' buffers are gone: then their memory goes back.
  framesToTrim_ = kTrimAfterResize;
  resizedSinceTrim_ = true;
}

bool WindowBackend::pumpEvents() {
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) open = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncScreenSize();
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F12 && !event.key.repeat)
      screenshotRequested_ = true;
    if (audioPending_ && (event.type == SDL_FINGERDOWN || event.type == SDL_MOUSEBUTTONDOWN ||
                          event.type == SDL_KEYDOWN || event.type == SDL_CONTROLLERBUTTONDOWN)) {
      audioPending_ = false;
      audio_ = std::make_unique<OpenAlAudio>(engine_.log());
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.handle(), &w, &h);
    input_->handle(event, {w, h}, window_.drawableSize());
  }
  input_->update();
  return open;
}

void WindowBackend::draw(Engine& engine) {
  syncScreenSize();
  const glm::ivec2 d = window_.drawableSize();
  showFrame();
  // A plain tint of the whole screen goes on with the 3D picture (as a smaller one is stretched,
  // or in the shading of one at full scale) rather than blended over every window pixel.
  const UiRenderer::ScreenTint tint = ui_->screenTint(engine);
  const bool tinted = scene_->render(engine, d, tint.colour);
  ui_->render(engine, d, tinted ? tint.layers : 0);
  scene_->drawPendingPicture(engine);
  textures_->collect();
  // A held frame is only shaded once it is flushed: without this it waited for the swap, after the
  // next frame's update, and the overlap that holding the frame is for never came (on two threads
  // 15 to 20 % of a frame).
  if (holdsFrames_) glFlush();
}

void WindowBackend::showFrame() {
  if (!framePending_) return;
  framePending_ = false;
  window_.swap();
  const auto now = std::chrono::steady_clock::now();
  if (lastSwap_ != std::chrono::steady_clock::time_point{}) {
    const double ms = std::chrono::duration<double, std::milli>(now - lastSwap_).count();
    swapTimes_.add(ms);
    if (probe_) {
      probe_->frame(ms, engine_.sceneIndex());
      if (probe_->takeChange() && probe_->state() != TierProbe::State::Probing)
        engine_.log().info("graphics quality " + probe_->verdict() + " on " + window_.rendererName());
    }
  }
  lastSwap_ = now;
}

void WindowBackend::sceneUnloaded(Engine& engine) {
  scene_->releaseUndrawn(engine);
}

void WindowBackend::present(Engine& engine) {
  draw(engine);
  if (screenshotRequested_) {
    screenshotRequested_ = false;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    const auto file = screenshotName(++screenshotCount_);
    if (window_.readPixels(rgba, w, h) && PngWriter::write(file, rgba, w, h, error))
      std::cerr << "faremeter: screenshot written to " << file.string() << "\n";
    else
      engine.log().warning("WINDOW: screenshot failed: " + error);
  }
  framePending_ = true;
  // A scene load leaves megabytes freed in the heap (the old scene, the new one's building and
  // uploaded copies, the worker threads' scratch), much of it in pages that hold nothing else.
  if (sceneLoadsSeen_ != engine.sceneLoads()) {
    sceneLoadsSeen_ = engine.sceneLoads();
    framesToTrim_ = std::max(framesToTrim_, kTrimAfterLoad);
  }
  const bool trim = framesToTrim_ > 0 && --framesToTrim_ == 0;
  // Before the swap, while the rasteriser still works on this frame: the old sizes' window buffers
  // that its idle scenes hold go now, and their memory with the trim. (After a scene load alone it
  // let go of nothing measurable and left the drive about 0.7 MB bigger.)
  if (trim && resizedSinceTrim_ && rasteriserScenes_) rasteriserScenes_->release();
  if (trim) resizedSinceTrim_ = false;
  if (!holdsFrames_) showFrame();
  if (trim) SdlWindow::returnFreedMemory();
  // The first picture goes out before the sound device is opened (about 6 ms) and the first sound
  // is made (the menu's music decodes its first seconds): the first frame need not wait for them.
  // The music starts a frame later, from where it should be by then.
  if (audioAfterFirstFrame_ && presentedOnce_) {
    audioAfterFirstFrame_ = false;
    audio_ = std::make_unique<OpenAlAudio>(engine.log());
  }
  if (audio_ && presentedOnce_) audio_->update(engine);
  presentedOnce_ = true;
}

bool WindowBackend::capture(Engine& engine, std::vector<std::uint8_t>& rgba, int& width, int& height) {
  scene_->drawPictureFirst();  // a capture shows the world as it is now, not a frame before
  draw(engine);
  return window_.readPixels(rgba, width, height);
}

bool WindowBackend::screenshot(Engine& engine, const std::filesystem::path& file, std::string& error) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!capture(engine, rgba, w, h)) {
    error = "cannot read the window's pixels";
    return false;
  }
  return PngWriter::write(file, rgba, w, h, error);
}

}  // namespace fm
