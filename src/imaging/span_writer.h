#pragma once

#include <cstdint>
#include <span>

#include "imaging/image_transformer.h"
#include "imaging/pixel_format.h"
#include "imaging/row_kernels.h"

namespace dioramix {

/// Combines sampled pictures (32-bit samples) and coverages (8-bit samples) with destination pixels of each depth, by
/// the settings of a transformer. `filtered` tells how the samples were taken, which changes how they are drawn.
class SpanWriter {
 public:
  explicit SpanWriter(const ImageTransformer& settings);

  void Write(std::span<uint32_t> dst, const uint32_t* picture, bool filtered) const;
  void Write(std::span<uint16_t> dst, const uint32_t* picture, bool filtered) const;
  void Write(std::span<uint32_t> dst, const uint8_t* coverage, bool filtered) const;
  void Write(std::span<uint16_t> dst, const uint8_t* coverage, bool filtered) const;

  /// What a mask value of 1 to 255 lets through of the pixel `drawn` over the pixel `before`.
  uint32_t Unmask(uint32_t before, uint32_t drawn, uint32_t mask) const { return BlendPixel(before, drawn, mask + 1); }
  uint16_t Unmask(uint16_t before, uint16_t drawn, uint32_t mask) const { return Blend16(before, drawn, mask / 8 + 1); }
  uint8_t Unmask(uint8_t before, uint8_t drawn, uint32_t mask) const { return BlendChannel(before, drawn, mask + 1); }

 private:
  /// `weight` is 0..32.
  uint16_t Blend16(uint32_t from, uint32_t to, uint32_t weight) const;

  /// The weight of a picture that is drawn without its alpha.
  uint32_t PictureWeight(bool filtered) const;
  bool Halves(bool filtered) const;

  const ImageTransformer& settings_;
  const RowKernels& kernels_ = BestKernels();
  PixelFormat16 format_ = CurrentPixelFormat16();
  uint32_t opacity_;
};

}  // namespace dioramix
