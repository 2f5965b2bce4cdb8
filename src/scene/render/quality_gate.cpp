/*
 * Keeps a peak draw time as the measure of what is affordable, until fast frames score enough to
 * replace it.
 */
#include "scene/render/quality_gate.h"

#include <algorithm>

namespace dioramix {
namespace {

/// Above this score the peak is forgotten.
constexpr uint32_t kRecoveryScore = 5;

}  // namespace

void QualityGate::RecordFrame(uint32_t drawTime) {
  // With the default limits, 40 ms scores 3, so a second such frame makes 6 and replaces the peak.
  const uint64_t withHeadroom = uint64_t{2} * drawTime;
  if (withHeadroom < antiAliasMaxMs) fastFrameScore_ += 1;
  if (withHeadroom < effectsMaxMs) fastFrameScore_ += 2;

  if (fastFrameScore_ > kRecoveryScore) {
    Restart(drawTime);
  } else {
    peakDrawTime_ = std::max(peakDrawTime_, drawTime);
  }
}

void QualityGate::Restart(uint32_t drawTime) {
  fastFrameScore_ = 0;
  peakDrawTime_ = drawTime;
}

}  // namespace dioramix
