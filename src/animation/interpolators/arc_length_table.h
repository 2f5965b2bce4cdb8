#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace dioramix {

struct ArcEntry {
  float length;  ///< From the start of the curve, as a fraction of the whole.
  float t;       ///< The curve's parameter there.
};

/// Turns a fraction of a curve's length into the curve's parameter, so that a value moves along it at an even pace.
class ArcLengthTable {
 public:
  ArcLengthTable() { entries_.reserve(kUsualSize); }

  /// Measures a HermiteCurve or a KLRQuatBezier. The table is empty if the curve ends where it starts.
  template <class Curve>
  void Build(const Curve& curve) {
    entries_.clear();
    const auto start = curve.PointAt(0);
    const auto end = curve.PointAt(1);
    if (Curve::Distance(start, end) == 0) return;

    entries_.push_back({0, 0});
    Subdivide(curve, start, 0, end, 1, kMaxDepth);
    const float total = entries_.back().length + Curve::Distance(end, curve.PointAt(entries_.back().t));
    if (!std::isfinite(total)) return entries_.clear();
    for (ArcEntry& entry : std::span(entries_).subspan(1)) entry.length /= total;
    entries_.push_back({1, 1});
  }

  /// `fraction` itself if the table is empty; otherwise -1 outside [0, 1].
  float Reparameterize(float fraction) const {
    if (entries_.empty()) return fraction;
    if (!(fraction >= 0 && fraction <= 1)) return -1;
    const auto high = std::partition_point(entries_.begin() + 1, entries_.end(),
                                           [fraction](const ArcEntry& entry) { return entry.length < fraction; });
    const auto low = high - 1;
    return low->t + (fraction - low->length) / (high->length - low->length) * (high->t - low->t);
  }

  std::span<const ArcEntry> GetEntries() const { return entries_; }

 private:
  static constexpr int32_t kMaxDepth = 16;
  /// Reserved at once, so that entering a segment during playback does not allocate.
  static constexpr size_t kUsualSize = 24;

  template <class Curve, class Value = typename Curve::Value>
  void Subdivide(const Curve& curve, const Value& a, float tA, const Value& b, float tB, int32_t levelsLeft) {
    const float tMiddle = (tA + tB) * 0.5f;
    const Value middle = curve.PointAt(tMiddle);
    const float chord = Curve::Distance(middle, a);
    if (levelsLeft == 0 || chord == 0 || !Curve::NeedsSubdivision(a, b, middle)) return;
    Subdivide(curve, a, tA, middle, tMiddle, levelsLeft - 1);
    // The chord is added on top of what the left half has just measured. Stored scenes rely on the pace that gives.
    entries_.push_back({entries_.back().length + chord, tMiddle});
    Subdivide(curve, middle, tMiddle, b, tB, levelsLeft - 1);
  }

  std::vector<ArcEntry> entries_;
};

}  // namespace dioramix
