#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/numeric.h"
#include "imaging/blur_buffer.h"
#include "imaging/pixel_canvas.h"
#include "imaging/row_kernels.h"

namespace dioramix {
namespace {

/// Columns are blurred this many bytes at a time, so that each visit to a row uses a whole cache line.
constexpr size_t kStripBytes = 64;

/// A row, or a strip of columns: `length` elements `stride` bytes apart, each of `lanes` bytes that are blurred apart.
struct Line {
  uint8_t* first;
  ptrdiff_t stride;
  size_t length;
  size_t lanes;
};

/// A line with its extension by the radius at each end, and as much again for the passes to read beyond that.
constexpr size_t PaddedLength(size_t length, size_t radius) { return length + 4 * radius; }

/// Fills [begin, end) with copies of the `period` values that lie before it.
void RepeatForward(uint16_t* begin, uint16_t* end, size_t period) {
  for (const uint16_t* pattern = begin - period; begin < end;) {
    begin = std::copy_n(pattern, std::min(begin - pattern, end - begin), begin);
  }
}

/// Fills [begin, end) with copies of the `period` values that lie after it.
void RepeatBackward(uint16_t* begin, uint16_t* end, size_t period) {
  for (const uint16_t* patternEnd = end + period; begin < end;) {
    end = std::copy_backward(patternEnd - std::min(patternEnd - end, end - begin), patternEnd, end);
  }
}

/// Continues `count` values for `margin` more at each end.
void Extend(uint16_t* values, size_t count, size_t margin, size_t period) {
  RepeatBackward(values - margin, values, period);
  RepeatForward(values + count, values + count + margin, period);
}

/// Calls `action(bytes, offset, count)` for the runs of the line that are contiguous in memory.
template <class Action>
void ForEachRun(const Line& line, Action action) {
  if (line.stride == static_cast<ptrdiff_t>(line.lanes)) return action(line.first, 0, line.length * line.lanes);
  for (size_t i = 0; i < line.length; ++i) {
    action(line.first + static_cast<ptrdiff_t>(i) * line.stride, i * line.lanes, line.lanes);
  }
}

constexpr size_t NextSpacing(size_t spacing) { return spacing > 1 ? (spacing + 1) / 2 : 0; }

/// How far the passes from this spacing on carry a value, all together.
constexpr size_t ReachFrom(size_t spacing) { return spacing == 0 ? 0 : spacing + ReachFrom(NextSpacing(spacing)); }

/// Each pass rounds, so they cannot be merged: the cost grows with the logarithm of the radius. `work` holds two padded
/// lines.
void BlurLine(const Line& line, size_t radius, bool wrapEdges, uint16_t* work) {
  const RowKernels& kernels = BestKernels();
  const size_t margin = radius * line.lanes;
  const size_t pixelValues = line.length * line.lanes;
  const size_t extendedValues = pixelValues + 2 * margin;
  uint16_t* current = work + margin;
  uint16_t* next = current + PaddedLength(line.length, radius) * line.lanes;

  ForEachRun(line, [&](const uint8_t* bytes, size_t offset, size_t count) {
    kernels.widen(current + margin + offset, bytes, count);
  });
  Extend(current + margin, pixelValues, margin, wrapEdges ? pixelValues : line.lanes);

  for (size_t spacing = radius; spacing > 0; spacing = NextSpacing(spacing)) {
    if (ReachFrom(spacing) > radius) Extend(current, extendedValues, spacing * line.lanes, line.lanes);
    // The outer part of the extension is left behind once the remaining passes cannot carry it to a pixel.
    const size_t skipped = margin - std::min(ReachFrom(NextSpacing(spacing)), radius) * line.lanes;
    kernels.smooth(next + skipped, current + skipped, extendedValues - 2 * skipped, spacing * line.lanes);
    std::swap(current, next);
  }

  ForEachRun(line, [&](uint8_t* bytes, size_t offset, size_t count) {
    kernels.narrow(bytes, current + margin + offset, count);
  });
}

bool BlurRect(const SurfaceDesc& surface, const OptionalRect& rect, float radius, bool wrapEdges, BlurBuffer* buffer) {
  if (!std::isfinite(radius)) return false;
  if (radius <= 0.0f) return true;
  const SurfaceDesc area = surface.SubRect(rect.value_or(surface.GetBounds()));
  if (!area.valid) return false;
  if (buffer) return buffer->Blur(area, radius, wrapEdges);

  BlurBuffer temporary;
  return temporary.Allocate(radius, area.width, area.height) && temporary.Blur(area, radius, wrapEdges);
}

}  // namespace

bool BlurBuffer::Allocate(float radius, int32_t width, int32_t height) {
  Free();
  if (!(radius >= 0.0f && radius <= kMaxRadius) || width < 0 || height < 0) return false;
  maxRadius_ = Truncate(radius + 0.9999);
  maxLength_ = std::max(width, height);
  const size_t values =
      2 * PaddedLength(static_cast<size_t>(maxLength_), static_cast<size_t>(maxRadius_)) * kStripBytes;
  lines_.reset(static_cast<uint16_t*>(MemAlloc(values * sizeof(uint16_t))));
  return lines_ != nullptr;
}

bool BlurBuffer::Blur(const SurfaceDesc& area, float radius, bool wrapEdges) {
  if (!lines_ || std::max(area.width, area.height) > maxLength_) return false;
  const int32_t wholeRadius = std::min(Truncate(radius + 0.99999), maxRadius_);
  if (wholeRadius <= 0 || !area.HasPixels()) return true;

  const auto blur = [&](const Line& line) {
    BlurLine(line, static_cast<size_t>(wholeRadius), wrapEdges, lines_.get());
  };
  for (int32_t y = 0; horizontal && y < area.height; ++y) {
    blur({area.Row(y), area.bytesPerPixel, static_cast<size_t>(area.width), static_cast<size_t>(area.bytesPerPixel)});
  }
  for (size_t x = 0; vertical && x < area.RowBytes(); x += kStripBytes) {
    blur({area.firstRow + x, area.rowStep, static_cast<size_t>(area.height),
          std::min(kStripBytes, area.RowBytes() - x)});
  }
  return true;
}

bool PixelCanvas::Blur8(const SurfaceDesc& surface, const OptionalRect& rect, float radius, BlurBuffer* buffer) const {
  return surface.bitsPerPixel == 8 && BlurRect(surface, rect, radius, false, buffer);
}

bool PixelCanvas::Blur32(const SurfaceDesc& surface, const OptionalRect& rect, float radius, BlurBuffer* buffer) const {
  return surface.bitsPerPixel == 32 && BlurRect(surface, rect, radius, wrapEdges, buffer);
}

}  // namespace dioramix
