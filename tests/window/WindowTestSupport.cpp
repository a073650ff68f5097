#include "WindowTestSupport.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "content/meshes/MeshBuilder.h"
#include "content/textures/ProceduralTextures.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace fm::test {

XvfbDisplay::~XvfbDisplay() {
  // Without a child pid_ is -1, and kill() with -1 would signal every process this user may
  // signal.
  if (pid_ <= 0) return;
  // An X server that is told to stop while it is still starting up can miss it (it clears the
  // request as it enters its loop) and would keep the test process waiting forever: it gets 3 s,
  // then it is killed.
  kill(pid_, SIGTERM);
  int status = 0;
  for (int waited = 0; waited < 300; ++waited) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    usleep(10'000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
}

bool XvfbDisplay::start(int width, int height, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "cannot make a pipe";
    return false;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server left behind by a crashed test
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // Reached only when execlp fails. Leaving with _exit skips the exit handlers copied from the
    // test process, and the closed pipe tells the parent at once.
    _exit(127);
  }
  // The parent must drop its write end, or a server that dies would never show as end of file and
  // the poll below would run to its timeout.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    error = "cannot start Xvfb";
    return false;
  }
  // Xvfb writes the display number once it accepts clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The 15 s limit applies to each byte. A hang-up also wakes poll; read then returns 0 and ends
  // the loop. The bytes "12\n" give DISPLAY ":12".
  while (poll(&p, 1, 15000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    error = "Xvfb did not start (install the xvfb package)";
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

// Coordinates outside the picture read the nearest edge pixel, so the picture must have at least
// one. With width 1280, pixel (2, 1) starts at byte (1280 + 2) * 4 = 5128.
glm::ivec3 Picture::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2]};
}

double Picture::fraction(int x0, int y0, int x1, int y1, const std::function<bool(glm::ivec3)>& pred) const {
  // The box is clipped first and the clipped area is the divisor, so parts outside the picture do
  // not lower the result.
  x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(width, x1), y1 = std::min(height, y1);
  if (x1 <= x0 || y1 <= y0) return 0;
  long hits = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) hits += pred(at(x, y));
  return static_cast<double>(hits) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

glm::vec2 Picture::centroid(const std::function<bool(glm::ivec3)>& pred) const {
  glm::dvec2 sum(0);
  long n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pred(at(x, y))) {
        sum += glm::dvec2(x, y);
        ++n;
      }
  return n ? glm::vec2(sum / static_cast<double>(n)) : glm::vec2(-1);
}

bool isSky(glm::ivec3 c) {
  return c.b > c.r + 20 && c.b > c.g;
}
bool isGround(glm::ivec3 c) {
  return c.g > c.r + 10 && c.g > c.b + 10;
}
int luminance(glm::ivec3 c) {
  // The weights add up to 1000, so white stays 255; pure yellow gives 225930 / 1000 = 225.
  return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// The element must exist and have a RectTransform. UI y grows upwards, so the top edge becomes the
// smaller row: at scale 1 and height 720, y from 630 to 700 gives rows 20 to 90.
glm::ivec4 elementBox(Engine& engine, const char* name) {
  const UiRect r = engine.ui().findElement(name)->getComponent<RectTransform>()->rect();
  const float s = engine.ui().scale();
  const int h = engine.ui().screenSize().y;
  return {int(r.min.x * s), h - int(r.max().y * s), int(r.max().x * s), h - int(r.min.y * s)};
}

bool isVehicle(glm::ivec3 c) {
  // The ratio tests keep out bright colours that are not red: yellow (255, 255, 0) fails because
  // 255 is not above 510.
  return c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b;
}

void TestScene::build(Engine& engine) {
  RenderSettings& settings = RenderSettings::of(engine);
  settings.setSkyColor({0.25f, 0.45f, 0.90f});
  settings.setHorizonColor({0.55f, 0.70f, 0.95f});
  ProceduralTextures::registerAll(TextureLibrary::of(engine));

  GameObject* sun = engine.createObject("Sun");
  sun->transform().setEulerAngles({50, 30, 0});
  sun->addComponent<Light>();

  GameObject* ground = engine.createObject("Ground");
  // The lookup by name relies on registerAll having run above.
  auto grass = makeMaterial({0.8f, 1.0f, 0.8f, 1}, TextureLibrary::of(engine).find("grass"), "grass");
  grass->textureScale = {40, 40};
  ground->addComponent<MeshRenderer>(MeshBuilder().plane({400, 400}, 4).build("ground"), grass);

  GameObject* vehicle = engine.createObject("Vehicle");
  vehicle->setTag("Player");
  vehicle->transform().setPosition({0, 0.75f, 0});
  vehicle->transform().setLocalScale({1.6f, 1.5f, 2.6f});
  vehicle->addComponent<MeshRenderer>(MeshBuilder::unitBox(), makeMaterial({0.9f, 0.08f, 0.06f, 1}));

  GameObject* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 3.5f, -9});
  cam->transform().lookAt({0, 1.5f, 0});
  cam->addComponent<Camera>()->setFarClip(600);

  GameObject* hud = engine.createObject("HUD");
  hud->setTag("HudMenu");
  hud->addComponent<RectTransform>()->stretchToParent();
  hud->addComponent<Canvas>();
  GameObject* timer = engine.createObject("TimerText", hud);
  auto* rect = timer->addComponent<RectTransform>();
  rect->setAnchors({0.5f, 1}, {0.5f, 1});
  rect->setPivot({0.5f, 1});
  rect->setAnchoredPosition({0, -20});
  rect->setSizeDelta({260, 70});
  auto* text = timer->addComponent<Text>();
  text->setText(kTimer);
  text->setFontSize(56);
  text->setBold(true);
  text->setColor(kTimerColor);
  text->setAlignment(TextAlignment::MiddleCenter);
}

// Statics are destroyed in reverse order of definition, so the window goes before its log and the
// X server goes last. Keep this order.
std::unique_ptr<XvfbDisplay> WindowTest::display_;
std::unique_ptr<Log> WindowTest::windowLog_;
std::unique_ptr<SdlWindow> WindowTest::window_;
std::string WindowTest::skipReason_;

SdlWindow* WindowTest::window() {
  return window_.get();
}

void WindowTest::SetUpTestSuite() {
  // Runs for each suite. An open window is reused, and a failed start is remembered so later
  // suites skip without waiting again.
  if (window_ || !skipReason_.empty()) return;
  // The picture must be llvmpipe's at 1280 x 720 whatever desktop the tests start from.
  display_ = std::make_unique<XvfbDisplay>();
  std::string error;
  if (!display_->start(1280, 720, error)) {
    skipReason_ = error;
    return;
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("WAYLAND_DISPLAY");
  windowLog_ = std::make_unique<Log>();
  SdlWindow::Options options;
  options.vsync = false;
  window_ = SdlWindow::open(options, *windowLog_, error);
  if (!window_) skipReason_ = error;
}

// Left empty so that the window survives for the next suite.
void WindowTest::TearDownTestSuite() {}

void WindowTest::SetUp() {
  // The skip returns with engine still null, so a derived SetUp must check engine before running
  // frames.
  if (!window_) GTEST_SKIP() << "no window: " << skipReason_;
  // An earlier test may have resized the window or left events queued; both are reset before the
  // new backend can see them.
  SDL_SetWindowSize(window_->handle(), 1280, 720);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  engine = std::make_unique<Engine>();
  WindowBackend::Options options;
  options.audio = false;
  backend = std::make_unique<WindowBackend>(*engine, *window_, options);
  ASSERT_TRUE(backend->valid()) << "renderer did not start";
  engine->setBackend(backend.get());
  if (scene) scene(*engine);
}

void WindowTest::TearDown() {
  // Also runs after a skipped SetUp, hence the check. The engine lets go of the backend before it
  // is destroyed, and the engine goes last because the backend was built on it.
  if (engine) engine->setBackend(nullptr);
  backend.reset();
  engine.reset();
}

void WindowTest::runFrames(int n) {
  for (int i = 0; i < n; ++i) {
    backend->pumpEvents();
    engine->runFrame(1.0 / 60.0);
  }
}

Picture WindowTest::capture() {
  Picture p;
  EXPECT_TRUE(backend->capture(*engine, p.rgba, p.width, p.height));
  return p;
}

}  // namespace fm::test
