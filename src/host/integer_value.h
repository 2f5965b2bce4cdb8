/*
 * Wraps one 32-bit integer in a reference-counted component object, so that several holders can
 * share and change the same value.
 */
#pragma once

#include <string>

#include "component/component_object.h"

namespace dioramix {

/// A counted integer, 0 at first.
class KLRIntegerValue : public Implements<KLRIntegerValue> {
 public:
  static constexpr Guid kId{"A8EFBCE0-D299-11D4-9E1D-0001031C7D25"};

  // Returns the stored value, so that a call can stand inside an expression.
  int32_t SetValue(int32_t value) { return value_ = value; }
  int32_t GetValue() const { return value_; }

  /// In decimal.
  std::string Format() const { return std::to_string(value_); }

 private:
  int32_t value_ = 0;
};

}  // namespace dioramix
