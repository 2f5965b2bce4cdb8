#pragma once

namespace dioramix {

/// Maps `t` in [0, 1] onto [0, 1]: accelerating from rest over the first `easeIn` of the way, then at an even speed,
/// then slowing to rest over the last `easeOut`. Lengths that overlap are scaled down together.
constexpr float EaseCurve(float t, float easeIn, float easeOut) {
  const float sum = easeIn + easeOut;
  if (sum == 0) return t;
  if (sum > 1) {
    easeIn /= sum;
    easeOut /= sum;
  }
  const float halfSpeed = 1 / (2 - easeIn - easeOut);
  if (t < easeIn) return halfSpeed / easeIn * t * t;
  if (t < 1 - easeOut || easeOut <= 0) return halfSpeed * (2 * t - easeIn);
  return 1 - halfSpeed / easeOut * (1 - t) * (1 - t);
}

}  // namespace dioramix
