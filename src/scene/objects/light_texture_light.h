#pragma once

#include <array>
#include <cstdint>

#include "foundation/point.h"

namespace dioramix {

/// One light of a `KLRLightTextureGenerator`. A new one is black, and a copy is complete.
class KLRLightTextureLight {
 public:
  /// Directions and normals are fixed-point numbers with this many fractional bits.
  static constexpr int kFractionBits = 10;
  static constexpr int32_t kOne = 1 << kFractionBits;

  /// The highlight, 0..255, by how far the reflection points at the viewer: 0 not at all, `2 * kOne` straight.
  using SpecularTable = std::array<uint8_t, 2 * kOne + 1>;

  /// What a surface that faces the light receives; 127 leaves a material's colour as it is.
  void SetColor(int32_t red, int32_t green, int32_t blue);
  int32_t GetRed() const { return red_; }
  int32_t GetGreen() const { return green_; }
  int32_t GetBlue() const { return blue_; }
  /// 0x00RRGGBB.
  uint32_t GetColorRGB() const;

  /// x (to the left) and y (up) place the light on the unit disc; z only chooses the front (>= 0) or the back.
  void SetDirection(const Point3& direction);
  const Point3& GetDirection() const { return direction_; }
  /// The unit direction in fixed point.
  int32_t GetDirX() const { return unitDirection_[0]; }
  int32_t GetDirY() const { return unitDirection_[1]; }
  int32_t GetDirZ() const { return unitDirection_[2]; }

  /// `specularity` spreads the highlight, from 0 (tight) to 1 (everywhere); an `intensity` of 0.25 makes it white.
  void SetCoefficients(float specularity, float intensity);
  float GetSpecularity() const { return specularity_; }
  float GetIntensity() const { return intensity_; }
  const SpecularTable& GetSpecularTable() const { return specularTable_; }

  /// Whether the light adds anything to a picture.
  bool IsActive() const { return GetColorRGB() != 0 || intensity_ > 0; }

 private:
  float specularity_ = 0;
  float intensity_ = 0;
  Point3 direction_{};
  int32_t red_ = 0;
  int32_t green_ = 0;
  int32_t blue_ = 0;
  std::array<int32_t, 3> unitDirection_{};
  SpecularTable specularTable_{};
};

}  // namespace dioramix
