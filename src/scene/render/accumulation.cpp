/*
 * Sums weighted renderings in the device and tracks how far that sum has come. A pass runs
 * BeginPass, the drawing and EndPass, then BeginBand and EndBand in turn until refining_ turns
 * false. Only then does passIndex_ move on, which selects the next pass's jitter, depth scale and
 * weight.
 */
#include "scene/render/accumulation.h"

#include <algorithm>

#include "foundation/numeric.h"
#include "scene/raster_device.h"

namespace dioramix {
namespace {

constexpr int32_t kBandHeight = 64;

}  // namespace

void Accumulation::SetMaxPasses(int32_t count) { maxPasses_ = static_cast<uint32_t>(std::max(count, 1)); }

void Accumulation::Reset() {
  weight_ = 0;
  bandTop_ = 0;
  passIndex_ = 0;
  refining_ = false;
}

void Accumulation::BeginPass(IRasterDevice& device, uint32_t passCount) {
  // Passes come in pairs, which lie ever further to either side of the focus.
  const uint32_t pair = passIndex_ / 2;
  // With 12 passes and depthOfField 0.6, pass 4 is in pair 2, so spread is 0.1 and its scale 0.9;
  // pass 5 gets 1.1.
  const float spread = static_cast<float>(pair) / static_cast<float>(std::max(passCount, 1u)) * depthOfField;
  depthScale_ = passIndex_ % 2 == 1 ? 1 + spread : 1 - spread;
  drawingPass_ = true;

  if (passIndex_ == 0) device.ClearAccumulation();
  if (passCount > 1) device.SetJitter(device.MakeJitter({1, 1, depthScale_}, passIndex_));
  device.SetState(RasterState::Effects, 1);
}

void Accumulation::EndPass(IRasterDevice& device) {
  depthScale_ = 1;
  drawingPass_ = false;
  refining_ = true;
  device.SetJitter({});
  device.SetState(RasterState::Effects, 0);
}

void Accumulation::BeginBand(IRasterDevice& device) {
  const float passWeight = device.GetPassWeight(passIndex_);
  // Counted on the first band only, since the later bands add other rows of the same pass.
  if (bandTop_ == 0) weight_ += passWeight;

  savedClip_ = device.GetClipRect();
  Rect band = savedClip_.Translated(0, bandTop_);
  band.bottom = Saturate(int64_t{band.top} + kBandHeight);
  if (!band.Intersect(savedClip_)) return;
  device.SetClip(&band);
  device.AccumulateBand(passWeight);
}

void Accumulation::EndBand(IRasterDevice& device) {
  device.SetClip(&savedClip_);
  bandTop_ += kBandHeight;
  // A clip 150 rows high takes bands at 0, 64 and 128; bandTop_ then reaches 192 and the pass
  // ends.
  refining_ = bandTop_ < savedClip_.Height();
  if (refining_) return;
  bandTop_ = 0;
  ++passIndex_;
}

Matrix34 Accumulation::Defocused(Matrix34 view) const {
  if (depthScale_ == 1) return view;
  view.Translate({0, 0, -focusDepth});
  view.Scale({1, 1, depthScale_});
  view.Translate({0, 0, focusDepth});
  return view;
}

}  // namespace dioramix
