#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "animation/interpolators/arc_length_table.h"
#include "animation/interpolators/interpolator.h"
#include "animation/interpolators/spline_curve.h"

namespace dioramix {

/// Passes smoothly through the keys, at an even pace along each segment. It gives any plain type of up to four
/// components. The curve is kept until something that shapes it changes.
class KLRCatRomSplineInterpolator : public Component<KLRCatRomSplineInterpolator, KLRInterpolator> {
 public:
  using Curve = std::variant<HermiteCurve, KLRQuatBezier>;

  float EaseParameter(float fraction) const override;
  bool Interpolate(Bytes out, PropertyTypeCode type, float parameter) override;

  /// Of the segment last given.

  /// For a rotation spline the values are quaternions.
  SplineControls GetControlPoints(const Segment& segment) const;

 private:
  /// Stands for everything that the curve is made from.
  struct Stamp {
    std::array<const KLRKey*, 4> keys{};
    std::array<uint32_t, 4> keyVersions{};
    std::array<float, 4> keyTimes{};
    uint32_t ownVersion = 0;
    uint32_t nextVersion = 0;
    bool oldDegrees = false;

    friend bool operator==(const Stamp&, const Stamp&) = default;
  };

  ComPtr<KLRInterpolator> CreateBlank() const override { return MakeObject<KLRCatRomSplineInterpolator>(); }
  bool IsOfKind(const Guid& kind) const override;
  void Update(const Segment& segment) override;
  Stamp StampOf(const Segment& segment) const;

  Stamp stamp_;
  Curve curve_;
  ArcLengthTable arcTable_;
};

/// The same, shaped at each key by a Tcb. Properties: 'T', 'C' and 'B'.
class KLRKLRTCBSplineInterpolator : public Component<KLRKLRTCBSplineInterpolator, KLRCatRomSplineInterpolator> {
 public:
  static PropertyRows Properties();

  std::optional<Tcb> GetTCB() const override { return shape_; }
  void SetTCB(const Tcb& shape) override;

 private:
  ComPtr<KLRInterpolator> CreateBlank() const override { return MakeObject<KLRKLRTCBSplineInterpolator>(); }

  Tcb shape_;
};

/// A spline through orientations. It gives the types of QuatToValue.
template <class Spline>
class RotationSpline final : public Spline {
 public:
  bool IsRotation() const override { return true; }

 private:
  ComPtr<KLRInterpolator> CreateBlank() const override { return MakeObject<RotationSpline>(); }
};

using KLRCatRomSplineRotationInterpolator = RotationSpline<KLRCatRomSplineInterpolator>;
using KLRTCBSplineRotationInterpolator = RotationSpline<KLRKLRTCBSplineInterpolator>;

}  // namespace dioramix
