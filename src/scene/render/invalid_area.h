#pragma once

#include <optional>

#include "foundation/rect.h"

namespace dioramix {

class KLRInstance3d;

/// The rectangle around all that has been added; nothing at first.
class RectUnion {
 public:
  void Add(const Rect& rect);
  void Clear() { bounds_.reset(); }
  const std::optional<Rect>& Get() const { return bounds_; }

 private:
  std::optional<Rect> bounds_;
};

/// The pixels that are out of date, besides those of the instances that have changed.
class InvalidArea : public RectUnion {
 public:
  /// Records where an instance is now. If that is not where it was, adds both places and answers true.
  bool TrackInstanceRect(KLRInstance3d& instance, const Rect& rect);
};

}  // namespace dioramix
