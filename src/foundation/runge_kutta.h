#pragma once

#include <functional>
#include <span>

#include "foundation/point.h"

namespace dioramix {

/// Writes the derivative of every point of `state`. On entry `derivative` holds the previous answer.
using Derivative = std::function<void(std::span<const Point3> state, std::span<Point3> derivative)>;

/// One fourth-order step of size `h` from `x0` to `x1`, which may be the same array. `slope` is the first previous
/// answer that `derive` sees, and receives the weighted derivative that was used, so it can carry a velocity from step
/// to step. False, with nothing done, when the three sizes differ or memory runs out.
bool RungeKutta4Step(std::span<const Point3> x0, std::span<Point3> x1, std::span<Point3> slope, float h,
                     const Derivative& derive);

/// out[i] = base[i] + h * delta[i], for every point of `out`.
void AddScaledPoints(std::span<const Point3> base, std::span<Point3> out, std::span<const Point3> delta, float h);

inline void AccumulateScaledPoints(std::span<Point3> sum, std::span<const Point3> delta, float weight) {
  AddScaledPoints(sum, sum, delta, weight);
}

}  // namespace dioramix
