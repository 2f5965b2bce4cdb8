#pragma once

#include <cstdint>

#include "foundation/matrix34.h"
#include "foundation/rect.h"

namespace dioramix {

class IRasterDevice;

/// Refines a still picture by averaging jittered renderings of it. Each pass is drawn between `BeginPass` and
/// `EndPass`, then added to the device's sum a band of rows at a time, so that no step keeps input waiting.
class Accumulation {
 public:
  float depthOfField = 0;  ///< How much the passes vary the scale of depth; 0 keeps everything sharp.
  float focusDepth = 4;    ///< The view-space z that stays sharp.

  /// Anything below 1 becomes 1.
  void SetMaxPasses(int32_t count);
  uint32_t GetMaxPasses() const { return maxPasses_; }

  /// Starts over from the first pass.
  void Reset();

  /// `passCount` is the number of passes that this picture will get.
  void BeginPass(IRasterDevice& device, uint32_t passCount);
  void EndPass(IRasterDevice& device);
  /// Adds the next band, and leaves the device's clip on it until `EndBand`.
  void BeginBand(IRasterDevice& device);
  void EndBand(IRasterDevice& device);

  /// `view` as the pass being drawn sees it: with its depths scaled about the focus.
  Matrix34 Defocused(Matrix34 view) const;

  bool IsDrawingPass() const { return drawingPass_; }
  /// A drawn pass has bands left to add.
  bool IsRefining() const { return refining_; }
  /// The number of passes added in full.
  uint32_t GetPassIndex() const { return passIndex_; }
  float GetWeight() const { return weight_; }

 private:
  uint32_t maxPasses_ = 12;
  uint32_t passIndex_ = 0;
  int32_t bandTop_ = 0;  ///< Rows of this pass already added.
  float weight_ = 0;
  float depthScale_ = 1;
  Rect savedClip_;
  bool drawingPass_ = false;
  bool refining_ = false;
};

}  // namespace dioramix
