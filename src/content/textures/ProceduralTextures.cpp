#include "content/textures/ProceduralTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "content/vehicles/VehicleVariants.h"
#include "platform/render/TextureLibrary.h"

namespace fm {

namespace {

using Rgb = glm::vec3;

std::uint32_t hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float random01(int x, int y, std::uint32_t seed) {
  return static_cast<float>(hash(x, y, seed) & 0xffffff) / 16777215.0f;
}

// Smooth value noise that tiles every `period` cells, 0..1.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int ix, int iy) {
    return random01(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Fractal noise over a texture of `size` pixels that tiles seamlessly, 0..1.
float tiledFractal(int px, int py, int size, int baseCells, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int cells = baseCells;
  for (int octave = 0; octave < 4; ++octave) {
    const float scale = static_cast<float>(cells) / size;
    sum += amp * valueNoise(px * scale, py * scale, cells, seed + octave * 101u);
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  return sum / norm;
}

glm::u8vec4 toPixel(const Rgb& c, float alpha = 1) {
  auto ch = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(alpha)};
}

// Every texture here is painted once per run and then shared: each scene load asks for its road,
// grass and bodies again, and painting the noisy ones takes 10 to 40 ms each. They are never
// changed once painted. The lock keeps it right for loads on other threads.
template <class F>
TexturePtr paint(std::string name, int size, bool repeat, F&& f) {
  static std::mutex lock;
  static std::map<std::string, TexturePtr, std::less<>> painted;
  std::lock_guard<std::mutex> hold(lock);
  if (auto it = painted.find(name); it != painted.end()) return it->second;
  auto t = std::make_shared<Texture>(name, size, size);
  painted.emplace(std::move(name), t);
  auto& px = t->mutablePixels();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::u8vec4 p = f(x, y);
      std::uint8_t* d = &px[(static_cast<std::size_t>(y) * size + x) * 4];
      d[0] = p.r;
      d[1] = p.g;
      d[2] = p.b;
      d[3] = p.a;
    }
  t->setRepeat(repeat);
  t->markChanged();
  return t;
}

// Coverage of a shape with a signed distance `d` pixels (negative inside), 1.5-pixel soft edge.
float coverage(float d) {
  return std::clamp(0.5f - d / 1.5f, 0.0f, 1.0f);
}

// Signed distances for the icons, in pixels (negative inside); y runs down the texture.
float circleDistance(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::length(p - centre) - radius;
}

float boxDistance(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius = 0) {
  const glm::vec2 q = glm::abs(p - centre) - (half - glm::vec2(radius));
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float capsuleDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - a - ab * t) - radius;
}

// A convex polygon, corners in clockwise order on screen: the largest distance outside an edge.
// Exact along the edges, which is all the soft rim needs.
template <std::size_t N>
float polygonDistance(glm::vec2 p, const std::array<glm::vec2, N>& corners) {
  float d = -1e9f;
  for (std::size_t i = 0; i < N; ++i) {
    const glm::vec2 a = corners[i], b = corners[(i + 1) % N];
    const glm::vec2 outward = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x));
    d = std::max(d, glm::dot(p - a, outward));
  }
  return d;
}

// An arc of a ring about `centre`, opening to the right within 45 degrees of the horizontal.
float arcDistance(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth) {
  const glm::vec2 v = p - centre;
  const float ring = std::abs(glm::length(v) - radius) - halfWidth;
  const float wedge = (std::abs(v.y) - v.x) / std::sqrt(2.0f);
  return std::max(ring, wedge);
}

constexpr int kIconSize = 128;

// A white icon whose alpha is the coverage of the shape `distance` gives for each pixel centre.
template <class F>
TexturePtr icon(std::string name, F&& distance) {
  return paint(std::move(name), kIconSize, false, [&](int x, int y) {
    return toPixel(Rgb(1), coverage(distance(glm::vec2(x + 0.5f, y + 0.5f))));
  });
}

float speakerDistance(glm::vec2 p) {
  const float box = boxDistance(p, {30, 64}, {12, 17}, 3);
  const float cone = polygonDistance<4>(p, {{{38, 47}, {64, 22}, {64, 106}, {38, 81}}});
  return std::min(box, cone);
}

constexpr std::array<Rgb, ProceduralTextures::kClothesVariants> kClothColors{{
    {0.85f, 0.20f, 0.25f},
    {0.20f, 0.40f, 0.80f},
    {0.95f, 0.75f, 0.20f},
    {0.25f, 0.60f, 0.35f},
    {0.90f, 0.90f, 0.92f},
    {0.55f, 0.30f, 0.15f},
    {0.85f, 0.45f, 0.70f},
    {0.30f, 0.30f, 0.35f},
}};

int wrap(int variant, int count) {
  return ((variant % count) + count) % count;
}

}  // namespace

TexturePtr ProceduralTextures::vehicleBody(const VehicleVariant& variant) {
  const Rgb base = variant.body, stripe = variant.trim;
  const auto seed = static_cast<std::uint32_t>(std::hash<std::string_view>{}(variant.name));
  return paint("body_" + std::string(variant.name), 128, true, [&](int x, int y) {
    Rgb c = base * (0.92f + 0.08f * tiledFractal(x, y, 128, 8, seed));
    if (y >= 76 && y < 92) c = stripe;                              // the band along the side
    if (y == 40 || y == 41 || (x % 64 == 0 && y > 20)) c *= 0.55f;  // panel lines
    if (y < 10) c *= 0.7f;                                          // darker sill
    return toPixel(c);
  });
}

TexturePtr ProceduralTextures::clothes(int variant) {
  const int v = wrap(variant, kClothesVariants);
  const Rgb base = kClothColors[v], second = kClothColors[(v + 3) % kClothesVariants];
  return paint("clothes" + std::to_string(v), 64, true, [&](int x, int y) {
    Rgb c = base;
    switch (v % 4) {
      case 0:
        break;  // plain
      case 1:
        if ((y / 6) % 2) c = second;
        break;  // stripes
      case 2:
        if (((x / 8) + (y / 8)) % 2) c = base * 0.7f;
        break;  // checks
      case 3:
        if ((x % 16 < 3) || (y % 16 < 3)) c = second;
        break;  // plaid lines
    }
    c *= 0.85f + 0.15f * random01(x, y, 50u + v);  // woven grain
    return toPixel(c);
  });
}

TexturePtr ProceduralTextures::clothPattern(int variant) {
  const int v = wrap(variant, kClothPatterns);
  return paint("clothpattern" + std::to_string(v), 64, true, [&](int x, int y) {
    float shade = 1;
    switch (v) {
      case 0:
        break;  // plain
      case 1:
        if ((y / 6) % 2) shade = 0.62f;
        break;  // stripes
      case 2:
        if (((x / 8) + (y / 8)) % 2) shade = 0.7f;
        break;  // checks
      case 3:
        if ((x % 16 < 3) || (y % 16 < 3)) shade = 0.55f;
        break;  // plaid lines
    }
    return toPixel(Rgb(shade * (0.88f + 0.12f * random01(x, y, 60u + v))));  // woven grain
  });
}

TexturePtr ProceduralTextures::strata() {
  constexpr int kSize = 128;
  // Bands down the texture (v runs down a cliff face): their colours and where each ends, 0..1.
  static constexpr struct {
    float end;
    Rgb colour;
  } kBands[] = {
      {0.10f, {0.70f, 0.56f, 0.42f}}, {0.18f, {0.56f, 0.44f, 0.36f}}, {0.34f, {0.78f, 0.64f, 0.48f}},
      {0.40f, {0.46f, 0.38f, 0.33f}}, {0.58f, {0.68f, 0.52f, 0.40f}}, {0.66f, {0.82f, 0.70f, 0.54f}},
      {0.80f, {0.58f, 0.46f, 0.38f}}, {0.88f, {0.74f, 0.60f, 0.46f}}, {1.00f, {0.52f, 0.42f, 0.35f}}};
  return paint("strata", kSize, true, [](int x, int y) {
    // The bands waver a little across, as bedding does.
    const float wave =
        0.03f * std::sin(x * 6.2831853f / kSize * 2) + 0.015f * tiledFractal(x, y, kSize, 8, 81u);
    const float v = std::fmod(static_cast<float>(y) / kSize + wave + 1.0f, 1.0f);
    Rgb c = kBands[0].colour;
    for (const auto& band : kBands)
      if (v < band.end) {
        c = band.colour;
        break;
      }
    c *= 0.8f + 0.3f * tiledFractal(x, y, kSize, 16, 82u);
    // Cracks: thin dark lines down the face every so often.
    if (random01(x / 2, y / 24, 83u) > 0.94f) c *= 0.7f;
    return toPixel(c);
  });
}

TexturePtr ProceduralTextures::puff() {
  constexpr int kSize = 64;
  auto t = paint("puff", kSize, false, [](int x, int y) {
    const glm::vec2 d = (glm::vec2(x, y) + 0.5f) / (kSize / 2.0f) - 1.0f;
    const float r = glm::length(d);
    // A smooth bell with a little grain, so that overlapping puffs read as one cloud.
    const float a = r >= 1 ? 0 : (1 - r * r) * (1 - r * r) * (0.85f + 0.15f * random01(x / 4, y / 4, 70u));
    return glm::u8vec4(255, 255, 255, static_cast<std::uint8_t>(a * 255 + 0.5f));
  });
  return t;
}

TexturePtr ProceduralTextures::road() {
  constexpr int kSize = 256;
  return paint("road", kSize, true, [](int x, int y) {
    const float n = tiledFractal(x, y, kSize, 16, 11u);
    Rgb c = Rgb(0.24f, 0.24f, 0.26f) * (0.8f + 0.35f * n + 0.15f * random01(x, y, 12u));
    if (x >= 8 && x < 16) c = Rgb(0.85f);  // edge lines
    if (x >= kSize - 16 && x < kSize - 8) c = Rgb(0.85f);
    if (x >= kSize / 2 - 4 && x < kSize / 2 + 4 && (y % 128) < 64) c = Rgb(0.92f, 0.78f, 0.15f);  // dashes
    return toPixel(c);
  });
}

TexturePtr ProceduralTextures::dirt() {
  constexpr int kSize = 256;
  return paint("dirt", kSize, true, [](int x, int y) {
    const float n = tiledFractal(x, y, kSize, 8, 21u);
    const float pebbles = random01(x / 3, y / 3, 22u) > 0.93f ? 0.15f : 0.0f;
    const Rgb c = Rgb(0.50f, 0.38f, 0.24f) * (0.75f + 0.45f * n) + Rgb(pebbles);
    return toPixel(c);
  });
}

TexturePtr ProceduralTextures::grass() {
  constexpr int kSize = 256;
  return paint("grass", kSize, true, [](int x, int y) {
    const float n = tiledFractal(x, y, kSize, 8, 31u);
    const float blade = random01(x, y, 32u);
    const Rgb c = glm::mix(Rgb(0.22f, 0.42f, 0.14f), Rgb(0.40f, 0.60f, 0.20f), n) * (0.85f + 0.25f * blade);
    return toPixel(c);
  });
}

TexturePtr ProceduralTextures::water() {
  // Deep blue-green between bands of reflected sky that wobble like wavelets.
  constexpr int kSize = 128;
  return paint("water", kSize, true, [](int x, int y) {
    const float n = tiledFractal(x, y, kSize, 4, 41u);
    const float wave = 0.5f + 0.5f * std::sin(6.2831853f * (4.0f * y / kSize + 1.5f * n));
    const float sky = std::clamp(0.25f * wave + 0.9f * (n - 0.35f), 0.0f, 1.0f);
    const Rgb c = glm::mix(Rgb(0.08f, 0.27f, 0.40f), Rgb(0.52f, 0.70f, 0.86f), sky);
    return toPixel(c);
  });
}

TexturePtr ProceduralTextures::waterGlint() {
  // See-through but for bright crests: laid over the water and sliding the other way, the two
  // make the surface shimmer.
  constexpr int kSize = 128;
  return paint("water_glint", kSize, true, [](int x, int y) {
    // Thin bright lines where the noise crosses its middle: the lit edges of wavelets.
    const float n = tiledFractal(x, y, kSize, 6, 43u);
    const float crest = std::clamp(1.0f - std::abs(n - 0.5f) / 0.035f, 0.0f, 1.0f);
    return toPixel(Rgb(0.92f, 0.97f, 1.0f), crest * (0.4f + 0.6f * tiledFractal(x, y, kSize, 4, 44u)));
  });
}

TexturePtr ProceduralTextures::circle() {
  constexpr int kSize = 128;
  auto t = paint("circle", kSize, false, [](int x, int y) {
    const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(kSize / 2.0f)) - (kSize / 2.0f - 2);
    return toPixel(Rgb(1), coverage(d));
  });
  return t;
}

TexturePtr ProceduralTextures::ring() {
  constexpr int kSize = 128;
  return paint("ring", kSize, false, [](int x, int y) {
    const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(kSize / 2.0f));
    const float d = std::abs(r - (kSize / 2.0f - 10)) - 8;
    return toPixel(Rgb(1), coverage(d));
  });
}

TexturePtr ProceduralTextures::panel() {
  constexpr int kSize = 64;
  constexpr float kRadius = 14;  // inside the outer quarter, which nine-slicing keeps unstretched
  return paint("panel", kSize, false, [](int x, int y) {
    // Rounded rectangle: distance to the inner rectangle minus the corner radius.
    const glm::vec2 p = glm::abs(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(kSize / 2.0f));
    const glm::vec2 q = p - glm::vec2(kSize / 2.0f - kRadius - 1);
    const float d = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - kRadius;
    return toPixel(Rgb(1), coverage(d));
  });
}

TexturePtr ProceduralTextures::arrow() {
  constexpr int kSize = 128;
  return paint("arrow", kSize, false, [](int x, int y) {
    // Pointing up: a triangle head over a shaft.
    const float fx = x + 0.5f - kSize / 2.0f, fy = y + 0.5f;  // fy from the top row down
    float d;
    if (fy < 64) {
      const float half = fy * 0.75f;  // head widens downward from the tip
      d = std::max(std::abs(fx) - half, 8 - fy);
    } else {
      d = std::max(std::abs(fx) - 18, std::max(64 - fy, fy - (kSize - 8)));
    }
    return toPixel(Rgb(1), coverage(d));
  });
}

TexturePtr ProceduralTextures::steerIcon(bool right) {
  return icon(right ? "icon_right" : "icon_left", [right](glm::vec2 p) {
    if (right) p.x = kIconSize - p.x;
    const float head = polygonDistance<3>(p, {{{18, 64}, {62, 20}, {62, 108}}});
    const float shaft = boxDistance(p, {84, 64}, {28, 16}, 5);
    return std::min(head, shaft);
  });
}

// A pedal as the driver sees it: the pad leaning away, so narrower at the top, with rubber ridges
// across it, over the lip of its mount. `top` and `bottom` are the pad's half widths there.
float pedalDistance(glm::vec2 p, float top, float bottom, float y0, float y1, int ridges) {
  constexpr float kCorner = 7;
  const float c = kIconSize / 2.0f;
  float pad = polygonDistance<4>(p, {{{c - top, y0}, {c + top, y0}, {c + bottom, y1}, {c - bottom, y1}}});
  // Rounded corners: the pad's box, its corners rounded, clips the polygon's sharp ones.
  pad = std::max(pad, boxDistance(p, {c, (y0 + y1) / 2}, {bottom, (y1 - y0) / 2}, kCorner));
  const float step = (y1 - y0) / (ridges + 1);
  for (int i = 1; i <= ridges; ++i) {
    const float y = y0 + step * i;
    const float half = top + (bottom - top) * (y - y0) / (y1 - y0) - 11;
    pad = std::max(pad, -boxDistance(p, {c, y}, {half, 2.5f}, 2.5f));
  }
  const float lip = boxDistance(p, {c, y1 + 11}, {bottom + 2, 4.5f}, 4);
  return std::min(pad, lip);
}

TexturePtr ProceduralTextures::brakeIcon() {
  // The brake: a broad, low pedal.
  return icon("icon_brake", [](glm::vec2 p) { return pedalDistance(p, 40, 52, 30, 92, 3); });
}

TexturePtr ProceduralTextures::throttleIcon() {
  // The accelerator: a tall, narrow pedal.
  return icon("icon_throttle", [](glm::vec2 p) { return pedalDistance(p, 20, 30, 8, 104, 5); });
}

TexturePtr ProceduralTextures::repairIcon() {
  // A spanner lying corner to corner, its open jaw at the top right.
  return icon("icon_repair", [](glm::vec2 p) {
    const float handle = capsuleDistance(p, {26, 102}, {84, 44}, 11);
    const glm::vec2 head{88, 40};
    const float disc = circleDistance(p, head, 28);
    // The jaw, in axes along the handle (u, toward the top right) and across it (v).
    const auto along = [](glm::vec2 q) { return glm::vec2(q.x - q.y, q.x + q.y) * 0.70710678f; };
    const float jaw = std::min(boxDistance(along(p), along(head) + glm::vec2(20, 0), {20, 10}),
                               circleDistance(p, head, 10));
    return std::max(std::min(handle, disc), -jaw);
  });
}

TexturePtr ProceduralTextures::tiltIcon() {
  // A phone tipped to the right between two curved arrows: steering by tilting the device.
  return icon("icon_tilt", [](glm::vec2 p) {
    constexpr float kTip = 0.42f;  // radians
    const glm::vec2 c{64, 64};
    const glm::vec2 v = p - c;
    const glm::vec2 q = c + glm::vec2(std::cos(kTip) * v.x + std::sin(kTip) * v.y,
                                      -std::sin(kTip) * v.x + std::cos(kTip) * v.y);
    const float body = boxDistance(q, c, {24, 40}, 8);
    const float screen = boxDistance(q, c + glm::vec2(0, -3), {16, 28}, 3);
    const float phone = std::max(body, -screen);
    // Arcs over and under the phone, each ending in a head.
    const float swing = std::abs(glm::length(v) - 56) - 4.5f;
    const float arcs = std::max(swing, std::abs(v.x) * 0.55f - std::abs(v.y) + 8);
    const float upper = polygonDistance<3>(p, {{{100, 10}, {116, 30}, {92, 32}}});
    const float lower = polygonDistance<3>(p, {{{28, 118}, {12, 98}, {36, 96}}});
    return std::min(phone, std::min(arcs, std::min(upper, lower)));
  });
}

TexturePtr ProceduralTextures::steerButtonsIcon() {
  // Two arrowheads back to back: steering with the left and right buttons.
  return icon("icon_steer_buttons", [](glm::vec2 p) {
    const float left = polygonDistance<3>(p, {{{8, 64}, {54, 26}, {54, 102}}});
    const float right = polygonDistance<3>(p, {{{120, 64}, {74, 102}, {74, 26}}});
    return std::min(left, right);
  });
}

TexturePtr ProceduralTextures::pauseIcon() {
  return icon("icon_pause", [](glm::vec2 p) {
    return std::min(boxDistance(p, {45, 64}, {13, 40}, 5), boxDistance(p, {83, 64}, {13, 40}, 5));
  });
}

TexturePtr ProceduralTextures::soundIcon(bool on) {
  return icon(on ? "icon_sound_on" : "icon_sound_off", [on](glm::vec2 p) {
    float d = speakerDistance(p);
    if (on) {
      d = std::min(d, arcDistance(p, {66, 64}, 20, 5));
      d = std::min(d, arcDistance(p, {66, 64}, 40, 5));
    } else {
      d = std::min(d, capsuleDistance(p, {82, 46}, {114, 82}, 6));
      d = std::min(d, capsuleDistance(p, {82, 82}, {114, 46}, 6));
    }
    return d;
  });
}

TexturePtr ProceduralTextures::cameraIcon() {
  return icon("icon_camera", [](glm::vec2 p) {
    const float body =
        std::min(boxDistance(p, {64, 72}, {54, 36}, 10), boxDistance(p, {64, 34}, {20, 12}, 4));
    const float lensHole = circleDistance(p, {64, 72}, 24);
    const float lens = circleDistance(p, {64, 72}, 15);
    return std::min(std::max(body, -lensHole), lens);
  });
}

TexturePtr ProceduralTextures::lockIcon() {
  return icon("icon_lock", [](glm::vec2 p) {
    // The shackle: the top half of a ring and its two legs down into the body.
    float shackle = p.y < 52 ? std::abs(circleDistance(p, {64, 52}, 26)) - 7 : 1e9f;
    shackle = std::min(shackle, capsuleDistance(p, {38, 52}, {38, 72}, 7));
    shackle = std::min(shackle, capsuleDistance(p, {90, 52}, {90, 72}, 7));
    const float body = boxDistance(p, {64, 90}, {42, 30}, 8);
    const float keyhole = std::min(circleDistance(p, {64, 84}, 9), boxDistance(p, {64, 98}, {4, 12}, 2));
    return std::min(shackle, std::max(body, -keyhole));
  });
}

TexturePtr ProceduralTextures::passengerIcon() {
  return icon("icon_passenger", [](glm::vec2 p) {
    const float head = circleDistance(p, {64, 34}, 20);
    const float shoulders = std::max(boxDistance(p, {64, 104}, {40, 44}, 26), p.y - 118);
    return std::min(head, shoulders);
  });
}

void ProceduralTextures::registerAll(TextureLibrary& library) {
  // Painted when a scene or the UI first asks for them by name.
  for (VehicleMode mode : {VehicleMode::City, VehicleMode::Offroad})
    for (const VehicleVariant& v : vehicleVariants(mode))
      library.addMaker("body_" + std::string(v.name), [&v] { return vehicleBody(v); });
  for (int v = 0; v < kClothesVariants; ++v)
    library.addMaker("clothes" + std::to_string(v), [v] { return clothes(v); });
  const std::pair<const char*, TexturePtr (*)()> makers[] = {
      {"road", road},
      {"dirt", dirt},
      {"grass", grass},
      {"water", water},
      {"water_glint", waterGlint},
      {"circle", circle},
      {"ring", ring},
      {"panel", panel},
      {"arrow", arrow},
      {"icon_left", [] { return steerIcon(false); }},
      {"icon_right", [] { return steerIcon(true); }},
      {"icon_brake", brakeIcon},
      {"icon_throttle", throttleIcon},
      {"icon_pause", pauseIcon},
      {"icon_sound_on", [] { return soundIcon(true); }},
      {"icon_sound_off", [] { return soundIcon(false); }},
      {"icon_camera", cameraIcon},
      {"icon_lock", lockIcon},
      {"icon_passenger", passengerIcon},
      {"icon_repair", repairIcon},
      {"icon_tilt", tiltIcon},
      {"icon_steer_buttons", steerButtonsIcon},
  };
  for (const auto& [name, make] : makers) library.addMaker(name, make);
  library.add(std::make_shared<Texture>("white", 4, 4));
}

}  // namespace fm
