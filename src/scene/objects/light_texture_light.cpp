/*
 * Turns one light's settings into the forms that shading reads: a fixed-point unit direction and a
 * highlight table, each rebuilt by its setter.
 */
#include "scene/objects/light_texture_light.h"

#include <cmath>

#include "foundation/numeric.h"
#include "imaging/pixel_math.h"

namespace dioramix {

void KLRLightTextureLight::SetColor(int32_t red, int32_t green, int32_t blue) {
  red_ = red;
  green_ = green;
  blue_ = blue;
}

uint32_t KLRLightTextureLight::GetColorRGB() const { return PackRgb(red_, green_, blue_); }

void KLRLightTextureLight::SetDirection(const Point3& direction) {
  direction_ = direction;
  const double x = direction.x;
  const double y = direction.y;
  // The height falls in a straight line from 1 at the centre to 0 at the rim: (0.5, 0) has height
  // 0.5, and normalising makes both 724.
  const double height = 1 - std::sqrt(x * x + y * y);
  const double z = direction.z < 0 ? -height : height;
  const double length = std::sqrt(x * x + y * y + z * z);
  unitDirection_ = {Truncate(x / length * kOne), Truncate(y / length * kOne), Truncate(z / length * kOne)};
}

void KLRLightTextureLight::SetCoefficients(float specularity, float intensity) {
  constexpr double kTightestExponent = 35;
  specularity_ = specularity;
  intensity_ = intensity;
  const double n = kTightestExponent * (1.0 - specularity);
  // The last table entry has t = 1, where the fraction is 1, so an intensity of 0.25 gives 255.
  const double peak = 255.0 * 4 * intensity;
  for (size_t i = 0; i < specularTable_.size(); ++i) {
    // Schlick's rational approximation of t to the power n.
    const double t = static_cast<double>(i) / (2 * kOne);
    specularTable_[i] = Truncate<uint8_t>(peak * t / (t + n - n * t));
  }
}

}  // namespace dioramix
