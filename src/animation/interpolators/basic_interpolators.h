#pragma once

#include <cstdint>

#include "animation/interpolators/interpolator.h"

namespace dioramix {

/// Holds the value of the segment's first key. It gives only types of the keys' own size.
class KLRStepInterpolator : public KLRInterpolator {
 public:
  float EaseParameter(float /*fraction*/) const override { return 0; }
  bool Interpolate(Bytes out, PropertyTypeCode type, float parameter) override;

 private:
  ComPtr<KLRInterpolator> CreateBlank() const override { return MakeObject<KLRStepInterpolator>(); }
  bool IsOfKind(const Guid& kind) const override { return kind == kind_id::kStep; }
  void Update(const Segment& segment) override;

  int32_t valueSize_ = -1;
  KeyValue value_;
};

/// Blends the two keys component by component, quaternions too. It gives only types of the keys' own size.
class KLRLinearInterpolator : public KLRInterpolator {
 public:
  bool Interpolate(Bytes out, PropertyTypeCode type, float parameter) override;

 private:
  ComPtr<KLRInterpolator> CreateBlank() const override { return MakeObject<KLRLinearInterpolator>(); }
  bool IsOfKind(const Guid& kind) const override { return kind == kind_id::kLinear; }
  void Update(const Segment& segment) override;

  int32_t valueSize_ = -1;
  bool isLast_ = false;
  KeyValue start_;
  KeyValue end_;
};

/// Turns from one orientation to the next along the shorter arc. It gives the types of QuatToValue.
class KLRSmoothRotationInterpolator : public KLRInterpolator {
 public:
  bool IsRotation() const override { return true; }
  bool Interpolate(Bytes out, PropertyTypeCode type, float parameter) override;

 private:
  ComPtr<KLRInterpolator> CreateBlank() const override { return MakeObject<KLRSmoothRotationInterpolator>(); }
  bool IsOfKind(const Guid& kind) const override {
    return kind == kind_id::kRotation || kind == kind_id::kSmoothRotation;
  }
  void Update(const Segment& segment) override;

  Quat start_;
  Quat end_;
};

}  // namespace dioramix
