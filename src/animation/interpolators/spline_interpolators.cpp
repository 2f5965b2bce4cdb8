/*
 * Shapes a segment with a curve made from four keys, either a Hermite curve through plain values
 * or a Bezier curve through rotations. Update builds the curve and its arc table, and does so
 * again only when the stamp of its inputs has changed. EaseParameter and Interpolate read what
 * Update left, so a segment has to be set before they are called.
 */
#include "animation/interpolators/spline_interpolators.h"

#include "animation/interpolators/rotation_value.h"
#include "animation/keys/numeric_key.h"

namespace dioramix {
namespace {

constexpr int32_t kControlCount = 4;

// Control 0 is the key before the segment, 1 and 2 are its ends, and 3 is the key after. On a
// track's first segment, controls 0 and 1 are the same key.
KLRKey& ControlKey(const Segment& segment, int32_t control) { return *segment.Entry(control - 1).key; }

KeyValue KeyPosition(KLRKey& key) { return key.AsNumeric() ? key.AsNumeric()->GetEffectiveValue() : KeyValue(); }

}  // namespace

SplineControls KLRCatRomSplineInterpolator::GetControlPoints(const Segment& segment) const {
  SplineControls controls;
  for (int32_t i = 0; i < kControlCount; ++i) {
    KLRKey& key = ControlKey(segment, i);
    controls.values[i] = IsRotation() ? KeyRotation(key, TestFlag(InterpolatorFlag::OldDegrees)) : KeyPosition(key);
    controls.times[i] = key.GetTime();
  }
  // A Catmull-Rom segment ignores the shape of the key that it ends in.
  if (const std::optional<Tcb> shape = GetTCB()) {
    controls.start = *shape;
    // The end takes its shape from the next key's interpolator, or zeros if that has none. On the
    // last segment it stays at zeros.
    if (!segment.IsLast()) controls.end = segment.Entry(1).interpolator->GetTCB().value_or(Tcb{});
  }
  return controls;
}

bool KLRCatRomSplineInterpolator::IsOfKind(const Guid& kind) const {
  using namespace kind_id;
  const bool shaped = GetTCB().has_value();
  // A rotation spline answers to the plain spline kinds as well, but a plain spline does not
  // answer to the rotation kinds.
  if (kind == kRotation || kind == (shaped ? kTcbRotation : kCatmullRomRotation)) return IsRotation();
  return kind == kSpline || kind == (shaped ? kTcb : kCatmullRom);
}

KLRCatRomSplineInterpolator::Stamp KLRCatRomSplineInterpolator::StampOf(const Segment& segment) const {
  Stamp stamp{.ownVersion = GetVersion(),
              .nextVersion = segment.Entry(1).interpolator->GetVersion(),
              .oldDegrees = TestFlag(InterpolatorFlag::OldDegrees)};
  for (int32_t i = 0; i < kControlCount; ++i) {
    const KLRKey& key = ControlKey(segment, i);
    // The address is only compared, never followed, so the stamp need not keep the key alive.
    stamp.keys[i] = &key;
    stamp.keyVersions[i] = key.GetVersion();
    stamp.keyTimes[i] = key.GetTime();
  }
  return stamp;
}

void KLRCatRomSplineInterpolator::Update(const Segment& segment) {
  const Stamp stamp = StampOf(segment);
  // A new spline's stamp holds null keys and so matches no segment, which makes the first call
  // build the curve.
  if (stamp == stamp_) return;
  stamp_ = stamp;

  const SplineControls controls = GetControlPoints(segment);
  curve_ = IsRotation() ? Curve(KLRQuatBezier::Through(controls)) : Curve(HermiteCurve::Through(controls));
  std::visit([this](const auto& curve) { arcTable_.Build(curve); }, curve_);
}

float KLRCatRomSplineInterpolator::EaseParameter(float fraction) const {
  return Base::EaseParameter(arcTable_.Reparameterize(fraction));
}

bool KLRCatRomSplineInterpolator::Interpolate(Bytes out, PropertyTypeCode type, float parameter) {
  // The kind of curve that Update stored decides which types can be written.
  if (const auto* turn = std::get_if<KLRQuatBezier>(&curve_)) return QuatToValue(out, type, turn->PointAt(parameter));
  return WriteComponents(std::get<HermiteCurve>(curve_).PointAt(parameter), type, out);
}

PropertyRows KLRKLRTCBSplineInterpolator::Properties() {
  const auto row = [](FourCC id, float Tcb::*field) {
    const auto get = [field](Self& self) { return self.shape_.*field; };
    const auto set = [field](Self& self, float amount) {
      Tcb shape = self.shape_;
      // The change goes through SetTCB and not straight into the field, because without a new
      // version the stamp would still match and the old curve would stay.
      shape.*field = amount;
      self.SetTCB(shape);
    };
    return Row::Value<float>(id, get, set);
  };
  return {row("T"_cc, &Tcb::tension), row("C"_cc, &Tcb::continuity), row("B"_cc, &Tcb::bias)};
}

void KLRKLRTCBSplineInterpolator::SetTCB(const Tcb& shape) {
  if (shape == shape_) return;
  shape_ = shape;
  // The spline of the segment before also has this version in its stamp, as `nextVersion`, so both
  // curves are rebuilt at their next Update.
  BumpVersion();
}

}  // namespace dioramix
