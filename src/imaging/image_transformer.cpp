/*
 * Draws through an affine map by walking destination pixels and looking up where each falls in the
 * source. DrawTransformed inverts the matrix, clips the area and picks a row loop by the two bit
 * depths. The loop asks the mapping for the covered run of each row, cuts it into pieces, samples
 * each piece and passes the result to a SpanWriter. DrawStretched builds a matrix for the same
 * path, while FillColor goes through PixelCanvas.
 */
#include "imaging/image_transformer.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "foundation/numeric.h"
#include "imaging/span_sampler.h"
#include "imaging/span_writer.h"

namespace dioramix {
namespace {

/// Spans are drawn in pieces of at most this many pixels, so that their buffers fit on the stack.
constexpr int32_t kPieceLength = 512;

// Refers to the caller's surfaces and mapping, so it must not outlive the DrawTransformed call
// that builds it.
struct DrawJob {
  const SurfaceDesc& dst;
  const SurfaceDesc& src;
  const SurfaceDesc* mask;
  const InverseMapping& mapping;
  Rect area;
  ImageFilter filter;
  SpanWriter writer;
};

template <class Pixel, class Sample>
void DrawPiece(const DrawJob& job, std::span<Pixel> pixels, const SourceSpan& piece) {
  if constexpr (std::is_same_v<Pixel, uint8_t>) {
    // The span holds just the pixels inside the picture, so filling it gives the outline without
    // sampling.
    std::fill(pixels.begin(), pixels.end(), 0xFF);
  } else {
    // The writer is told about this filter, not job.filter, so a one-to-one piece is also written
    // as an unfiltered one.
    const ImageFilter filter = piece.IsOneToOne() ? ImageFilter::Nearest : job.filter;
    std::array<Sample, kPieceLength> buffer;
    job.writer.Write(pixels, SampleSpan(job.src, piece, filter, buffer.data()), filter != ImageFilter::Nearest);
  }
}

template <class Pixel, class Sample>
void DrawMaskedPiece(const DrawJob& job, std::span<Pixel> pixels, const SourceSpan& piece, const uint8_t* mask) {
  std::array<Pixel, kPieceLength> before;
  // Drawing overwrites the pixels in place, so the old ones are saved for the mask to restore or
  // mix in.
  std::copy(pixels.begin(), pixels.end(), before.begin());
  DrawPiece<Pixel, Sample>(job, pixels, piece);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = mask[i] == 0 ? before[i] : job.writer.Unmask(before[i], pixels[i], mask[i]);
  }
}

template <class Pixel, class Sample>
void DrawRows(const DrawJob& job) {
  for (int32_t y = job.area.top; y < job.area.bottom; ++y) {
    for (SourceSpan rest = job.mapping.Span(y, job.area.left, job.area.right); rest.count > 0;) {
      SourceSpan piece = rest;
      piece.count = std::min(rest.count, kPieceLength);
      // Skip advances the source position in whole fixed-point steps, so pieces join without
      // drift. A run of 1200 pixels is drawn as 512, 512 and 176.
      rest.Skip(piece.count);

      const std::span pixels(job.dst.Row<Pixel>(y) + piece.left, static_cast<size_t>(piece.count));
      if (job.mask) {
        DrawMaskedPiece<Pixel, Sample>(job, pixels, piece, job.mask->Row(y) + piece.left);
      } else {
        DrawPiece<Pixel, Sample>(job, pixels, piece);
      }
    }
  }
}

struct Renderer {
  int32_t dstBits;
  int32_t srcBits;
  void (*draw)(const DrawJob&);
};

constexpr Renderer kRenderers[] = {
    {32, 32, DrawRows<uint32_t, uint32_t>}, {32, 8, DrawRows<uint32_t, uint8_t>},
    {16, 32, DrawRows<uint16_t, uint32_t>}, {16, 8, DrawRows<uint16_t, uint8_t>},
    {8, 32, DrawRows<uint8_t, uint8_t>},    {8, 8, DrawRows<uint8_t, uint8_t>},
};

}  // namespace

void ImageTransformer::SetOpacity(float value) {
  opacity = value;
  opacity256 = Truncate(value * kFullWeight);
}

// A uint8_t ends at 255, one short of full weight; SetOpacity(1) reaches 256.
void ImageTransformer::SetOpacity256(uint8_t value) {
  opacity256 = value;
  opacity = static_cast<float>(value) / kFullWeight;
}

bool ImageTransformer::SetMask(const SurfaceDesc* mask) {
  if (mask && mask->bitsPerPixel != 8) return false;
  mask_ = mask ? *mask : SurfaceDesc{};
  return true;
}

bool ImageTransformer::DrawTransformed(const SurfaceDesc& dst, const SurfaceDesc& src, const Matrix34& matrix) const {
  // The mask is read at destination coordinates, hence the comparison with the destination's size.
  if (!dst.HasPixels() || !src.HasPixels() || (mask_.valid && !mask_.SameSize(dst))) return false;
  const std::optional<InverseMapping> mapping = InverseMapping::Of(matrix, src.width, src.height);
  if (!mapping) return false;

  const Rect area = mapping->Bounds().Intersection(clipRect).Intersection(dst.GetBounds());
  for (const Renderer& renderer : kRenderers) {
    if (renderer.dstBits != dst.bitsPerPixel || renderer.srcBits != src.bitsPerPixel) continue;
    // An empty area still counts as success, but only for a pair of depths found in the table.
    if (!area.IsEmpty()) renderer.draw({dst, src, GetMask(), *mapping, area, filter, SpanWriter(*this)});
    return true;
  }
  return false;
}

bool ImageTransformer::DrawStretched(const SurfaceDesc& dst, const SurfaceDesc& src, const OptionalRect& target) const {
  // This comes before the source is checked, so a target outside the destination succeeds even if
  // the source has no pixels.
  if (target && !target->Overlaps(dst.GetBounds())) return true;
  if (!src.HasPixels()) return false;
  const Rect rect = target.value_or(dst.GetBounds());
  Matrix34 matrix = Matrix34::Identity();
  matrix.Scale({static_cast<float>(rect.Width()), static_cast<float>(rect.Height()), 1});
  matrix.Scale({1 / static_cast<float>(src.width), 1 / static_cast<float>(src.height), 1});
  matrix.Translate({static_cast<float>(rect.left), static_cast<float>(rect.top), 0});
  return DrawTransformed(dst, src, matrix);
}

bool ImageTransformer::FillColor(const SurfaceDesc& dst, uint32_t fillColor) const {
  const PixelCanvas canvas{.transparency = 1.0f - opacity, .pixelOp = pixelOp};
  canvas.FillRect(dst, {}, fillColor);
  // FillRect also answers false at zero opacity, which is no failure here, so its result is not
  // passed on.
  return dst.valid;
}

}  // namespace dioramix
