#pragma once

#include <cstdint>

namespace dioramix {

/// Trades quality for speed while frames are slow. One slow frame turns a quality off at once; it comes back only
/// after several fast ones, so that it does not flicker.
class QualityGate {
 public:
  // A quality is affordable while frames take less than this many milliseconds.
  uint32_t effectsMaxMs = 100;  ///< Texture filtering.
  uint32_t antiAliasMaxMs = 333;

  /// False until a frame has taken measurable time, and during a refinement pass: nothing is held back then.
  bool HasMeasurement() const { return peakDrawTime_ != 0; }
  bool AffordsEffects() const { return peakDrawTime_ < effectsMaxMs; }
  bool AffordsAntiAlias() const { return !HasMeasurement() || peakDrawTime_ < antiAliasMaxMs; }

  void RecordFrame(uint32_t drawTime);
  /// Forgets all frames so far and goes on as if one of `drawTime` had been drawn.
  void Restart(uint32_t drawTime = 0);

 private:
  uint32_t peakDrawTime_ = 0;
  uint32_t fastFrameScore_ = 0;
};

}  // namespace dioramix
