#include "platform/backend/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/backend/GlApi.h"
#include "platform/backend/GlProgram.h"
#include "platform/core/Platform.h"
#include "platform/render/RenderQuality.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/services/Log.h"

namespace fm {

namespace {

// glibc serves big blocks from their own mappings, but after freeing one it raises that threshold
// to the block's size, so the next big ones come from the heap, which does not shrink. A resized
// window frees and makes its picture buffers (megabytes each) again and again: with the moving
// threshold a burst of resizes left the game 20 to 40 % bigger for good. A fixed threshold keeps
// every block over 1 MiB in a mapping of its own that goes back to the system when freed.
//
// glibc also hands the heap's top back whenever more than 128 KiB of it is free. The software
// rasteriser takes and frees a vertex block of up to a megabyte for each draw: where those blocks
// came to lie at the top, every draw gave their pages back and faulted them in again (35 brk calls
// a frame). After the menu had been played twice, offroad's game thread spent 0.8 ms a frame more
// for it, a sixth of it in the kernel, and the UI's part of the frame took 2.5 times as long. Up to
// 2 MiB kept free at the top ends that (1 MiB did not, for the UI); the trims after a load and
// after resizes (returnFreedMemory) still give back everything free. It costs a drive about 1 MB
// (5 MB in the city come to from the menu).
void tuneTheHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 2 << 20);
#endif
}

// Read by llvmpipe when the context is made; a graphics card's driver ignores it. A player's or a
// bench's own LP_NUM_THREADS stays.
void leaveTheGameThreadACore() {
#if !defined(__EMSCRIPTEN__)
  const std::string threads = std::to_string(RenderQuality::rasteriserThreads());
  setenv("LP_NUM_THREADS", threads.c_str(), 0);
#endif
}

}  // namespace

void SdlWindow::returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, Log& log, std::string& error) {
  tuneTheHeap();
  leaveTheGameThreadACore();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window (") + SDL_GetError() +
            "): is there a display? Set DISPLAY, or run with --headless";
    return nullptr;
  }
  // The browser offers WebGL2, OpenGL ES 3.0; the desktop 3.3 core.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kBrowserBuild ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      kBrowserBuild ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // In the browser the page sizes the canvas itself (its pixel ratio capped), so SDL must not.
  Uint32 flags = SDL_WINDOW_OPENGL | (kBrowserBuild ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  // Full screen, the window is created at the screen's size: a window manager would grow it, but
  // without one (or before it acts) the window kept 1280 x 720 while the game drew for the screen.
  int width = options.width, height = options.height;
  SDL_DisplayMode desktop;
  if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    width = desktop.w;
    height = desktop.h;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
  if (!w->window_) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() +
            "); update the graphics driver or run with --headless";
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
#ifdef __EMSCRIPTEN__
  GlProgram::setDialect(GlProgram::Dialect::Es, enableWebGlClipDistances());
#else
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + "; run with --headless";
    return nullptr;
  }
  GlProgram::setDialect(GlProgram::Dialect::Desktop, true);
#endif
  w->fullscreen_ = options.fullscreen;
  if (kBrowserBuild) {
    // The page's animation frames pace the loop: the display's own rate.
    w->vsync_ = true;
  } else if (options.vsync) {
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh), then plain.
    w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) log.warning("WINDOW: vsync is not available here; frames run unpaced");
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return w;
}

SdlWindow::~SdlWindow() {
  // The context goes before the window it was made for, and the subsystem shuts down last,
  // matching the start in open().
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// This is in pixels, which can exceed the window's own size on a high-DPI display. The floor of 1
// spares callers a zero size, for instance in a division.
glm::ivec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {std::max(1, w), std::max(1, h)};
}

void SdlWindow::setSize(int width, int height) {
  // Full screen keeps the desktop's size, so requests are ignored there, as are sizes that are not
  // positive.
  if (width <= 0 || height <= 0 || fullscreen_) return;
  SDL_SetWindowSize(window_, width, height);
}

void SdlWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

// Call this after drawing and before swap(), because the back buffer's content is undefined once
// swapped. On failure `rgba` is left untouched, though the width and height are already set.
bool SdlWindow::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  const glm::ivec2 size = drawableSize();
  width = size.x;
  height = size.y;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows must be packed without padding for the copy below: under an alignment of 8, a 3-pixel row
  // of 12 bytes would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // OpenGL's rows start at the bottom.
  rgba.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // Rows are copied in reverse order: with a height of 3, output row 0 comes from raw row 2 and
  // output row 2 from raw row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * row], row,
                &rgba[static_cast<std::size_t>(y) * row]);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
  return true;
}

std::string SdlWindow::rendererName() const {
  // glGetString can return null, from which a std::string must not be built.
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "unknown";
}

}  // namespace fm
