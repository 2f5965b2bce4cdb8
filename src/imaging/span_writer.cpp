/*
 * Merges runs of samples into destination pixels, with one `Write` for each pairing of a 16 or
 * 32-bit destination with pictures or coverages. For pictures the settings are tried in a fixed
 * order: alpha, pixel operation, half blend, then plain weight. Opacity and 16-bit format are
 * captured on construction, while the other settings are read through a reference during each
 * call, so the transformer has to outlive the writer.
 */
#include "imaging/span_writer.h"

#include <algorithm>
#include <cstring>

namespace dioramix {
namespace {

/// 16-bit pixels blend in 32 steps rather than 256.
constexpr uint32_t Coarse(uint32_t weight) { return weight / 8; }

}  // namespace

SpanWriter::SpanWriter(const ImageTransformer& settings)
    : settings_(settings), opacity_(static_cast<uint32_t>(std::clamp<int32_t>(settings.opacity256, 0, kFullWeight))) {}

// Filtered pictures are drawn at full strength unless their alpha is used. Stored scenes rely on it.
uint32_t SpanWriter::PictureWeight(bool filtered) const {
  return filtered || opacity_ >= kReplacingOpacity ? kFullWeight : opacity_;
}

// With `halfBlend` set, the opacity has no influence on an unfiltered picture drawn this way.
bool SpanWriter::Halves(bool filtered) const {
  return !filtered && (settings_.halfBlend || opacity_ == kFullWeight / 2);
}

// Red and blue share one multiplication, with green's gap between them. A falling channel wraps in
// unsigned arithmetic and the masks discard the wrap: 20 to 10 at weight 16 gives 15. Weight 32
// yields `to` exactly, so a full-strength picture needs no separate copy.
uint16_t SpanWriter::Blend16(uint32_t from, uint32_t to, uint32_t weight) const {
  const auto blendField = [weight](uint32_t a, uint32_t b, uint32_t mask) {
    return ((((b & mask) - (a & mask)) * weight >> 5) + (a & mask)) & mask;
  };
  const uint32_t green = blendField(from >> 5, to >> 5, ~format_.redBlueMask >> 5);
  return static_cast<uint16_t>(blendField(from, to, format_.redBlueMask) | green << 5);
}

void SpanWriter::Write(std::span<uint32_t> dst, const uint32_t* picture, bool filtered) const {
  constexpr uint32_t kSevenBits = 0x7F7F7F7F;
  const uint32_t weight = PictureWeight(filtered);
  if (settings_.useAlpha) {
    kernels_.blendByAlpha(dst.data(), picture, dst.size(), opacity_, settings_.invertAlpha);
  } else if (const PixelOp op = settings_.pixelOp) {
    for (uint32_t& pixel : dst) pixel = BlendPixel(pixel, op(*picture++, pixel), weight);
  } else if (Halves(filtered)) {
    // Both sides are halved before the addition so that no channel overflows, and the mask drops
    // the bit that slips in from the channel above. Two values of 255 give 254.
    for (uint32_t& pixel : dst) pixel = (pixel >> 1 & kSevenBits) + (*picture++ >> 1 & kSevenBits);
  } else if (weight < kFullWeight) {
    kernels_.blend(dst.data(), dst.data(), picture, dst.size(), weight);
  } else {
    // The picture can be the source's own row, and `memmove` permits an overlap with the
    // destination.
    std::memmove(dst.data(), picture, dst.size_bytes());
  }
}

void SpanWriter::Write(std::span<uint16_t> dst, const uint32_t* picture, bool filtered) const {
  const uint32_t weight = Coarse(PictureWeight(filtered));
  if (settings_.useAlpha) {
    for (uint16_t& pixel : dst) {
      const uint32_t alpha = AlphaWeight(AlphaOf(*picture), settings_.invertAlpha);
      pixel = Blend16(pixel, format_.Pack(*picture++), ScaleWeight(alpha, Coarse(opacity_)));
    }
  } else if (const PixelOp op = settings_.pixelOp16) {
    for (uint16_t& pixel : dst) pixel = Blend16(pixel, op(format_.Pack(*picture++), pixel), weight);
  } else if (Halves(filtered)) {
    const uint32_t halves = format_.lowBitClearMask >> 1;
    for (uint16_t& pixel : dst) {
      pixel = static_cast<uint16_t>((pixel >> 1 & halves) + (format_.Pack(*picture++) >> 1 & halves));
    }
  } else {
    for (uint16_t& pixel : dst) pixel = Blend16(pixel, format_.Pack(*picture++), weight);
  }
}

void SpanWriter::Write(std::span<uint32_t> dst, const uint8_t* coverage, bool filtered) const {
  const PixelOp op = settings_.pixelOp;
  const uint32_t color = settings_.colour;
  const uint32_t opacity = opacity_;
  const uint32_t roundUp = !filtered && !op ? 1 : 0;
  for (uint32_t& pixel : dst) {
    const uint32_t amount = *coverage++;
    // Zero is tested before `roundUp` is added, as a weight of 1 could otherwise tint uncovered
    // pixels.
    if (amount != 0) pixel = BlendPixel(pixel, op ? op(color, pixel) : color, ScaleWeight(amount, opacity) + roundUp);
  }
}

void SpanWriter::Write(std::span<uint16_t> dst, const uint8_t* coverage, bool) const {
  const PixelOp op = settings_.pixelOp16;
  const uint16_t color = format_.Pack(settings_.colour);
  for (uint16_t& pixel : dst) {
    // Inversion takes effect only together with a pixel operation, and the zero test then sees the
    // inverted value.
    const uint32_t amount = AlphaWeight(*coverage++, op && settings_.invertAlpha);
    if (amount != 0) pixel = Blend16(pixel, op ? op(color, pixel) : color, Coarse(ScaleWeight(amount, opacity_)));
  }
}

}  // namespace dioramix
