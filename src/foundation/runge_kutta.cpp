#include "foundation/runge_kutta.h"

#include <algorithm>

#include "foundation/dyn_array.h"

namespace dioramix {

void AddScaledPoints(std::span<const Point3> base, std::span<Point3> out, std::span<const Point3> delta, float h) {
  for (size_t i = 0; i < out.size(); ++i) out[i] = base[i] + h * delta[i];
}

bool RungeKutta4Step(std::span<const Point3> x0, std::span<Point3> x1, std::span<Point3> slope, float h,
                     const Derivative& derive) {
  DynArray<Point3> trial;
  DynArray<Point3> k;
  if (x1.size() != x0.size() || slope.size() != x0.size() || !trial.Assign(x0) || !k.Assign(slope)) return false;
  std::fill(slope.begin(), slope.end(), Point3{});

  const auto sample = [&](float weight) {
    derive(trial, k);
    AccumulateScaledPoints(slope, k, weight);
  };
  sample(1.0f / 6);
  AddScaledPoints(x0, trial, k, h / 2);
  sample(1.0f / 3);
  AddScaledPoints(x0, trial, k, h / 2);
  sample(1.0f / 3);
  AddScaledPoints(x0, trial, k, h);
  sample(1.0f / 6);

  AddScaledPoints(x0, x1, slope, h);
  return true;
}

}  // namespace dioramix
