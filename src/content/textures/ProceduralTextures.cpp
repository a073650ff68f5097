#include "content/textures/ProceduralTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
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

template <class F>
TexturePtr paint(std::string name, int size, bool repeat, F&& f) {
  auto t = std::make_shared<Texture>(std::move(name), size, size);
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
  constexpr int kSize = 128;
  return paint("water", kSize, true, [](int x, int y) {
    const float n = tiledFractal(x, y, kSize, 4, 41u);
    const Rgb c = glm::mix(Rgb(0.10f, 0.32f, 0.50f), Rgb(0.30f, 0.58f, 0.72f), n * n);
    return toPixel(c);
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
  constexpr float kRadius = 16;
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

void ProceduralTextures::registerAll(TextureLibrary& library) {
  for (VehicleMode mode : {VehicleMode::City, VehicleMode::Offroad})
    for (const VehicleVariant& v : vehicleVariants(mode)) library.add(vehicleBody(v));
  for (int v = 0; v < kClothesVariants; ++v) library.add(clothes(v));
  library.add(road());
  library.add(dirt());
  library.add(grass());
  library.add(water());
  library.add(std::make_shared<Texture>("white", 4, 4));
  library.add(circle());
  library.add(ring());
  library.add(panel());
  library.add(arrow());
}

}  // namespace fm
