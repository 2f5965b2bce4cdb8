#include "imaging/exp_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "foundation/numeric.h"
#include "imaging/row_kernels.h"

// Which arithmetic a column gets depends on the surface's width, and the 8-bit columns carry a bias. The shadows of
// stored scenes owe their exact shade to both.

namespace dioramix {
namespace {

/// Columns are filtered this many bytes at a time, row by row.
constexpr size_t kStripBytes = 4096;

/// The share of the way to the next sample that the filter moves in one step.
double Share(float radius) { return 1.0 - std::pow(0.1, 1.0 / (2.0 * radius)); }

/// The share with 15 fractional bits, for `FilterLine`.
int32_t WideCoefficient(float radius) { return Truncate(Share(radius) * (1 << 15)); }

/// The share with 16 fractional bits, for the kernels; it saturates just under one half.
int16_t LaneCoefficient(float radius) { return Truncate<int16_t>(Share(radius) * (1 << 16)); }

/// In 1/16384 of a level; it grows with the radius, as the filter's loss to rounding does.
int64_t Bias(float radius) { return 1625 * int64_t{Truncate(radius)}; }

/// Filters `count` bytes `step` apart, one way, with a state of eight fractional bits.
void FilterOneWay(uint8_t* sample, ptrdiff_t step, int32_t count, int32_t coefficient, int64_t bias) {
  int64_t state = *sample << 8;
  for (int32_t i = 1; i < count; ++i, sample += step) {
    *sample = static_cast<uint8_t>(std::clamp<int64_t>(state >> 8, 0, 255));
    state += ((sample[step] << 8) - state + bias) * coefficient >> 15;
  }
}

void FilterLine(uint8_t* first, ptrdiff_t step, int32_t count, int32_t coefficient, int64_t bias = 0) {
  FilterOneWay(first, step, count, coefficient, bias);
  FilterOneWay(first + (count - 1) * step, -step, count, coefficient, bias);
}

enum class Direction { Down, Up };

/// Filters the first `bytes` byte columns one way, each step toward the sample that it replaces.
void DecayColumns(const SurfaceDesc& surface, size_t bytes, Direction direction, int16_t coefficient, int16_t bias) {
  const RowKernels& kernels = BestKernels();
  const SurfaceDesc view = direction == Direction::Down ? surface : surface.Flipped();
  std::array<int16_t, kStripBytes> states;
  for (size_t left = 0; left < bytes; left += kStripBytes) {
    const size_t count = std::min(kStripBytes, bytes - left);
    for (size_t i = 0; i < count; ++i) states[i] = static_cast<int16_t>(view.firstRow[left + i] << kDecayFractionBits);
    for (int32_t y = 0; y < view.height - 1; ++y) {
      kernels.decay(states.data(), view.Row(y) + left, view.Row(y) + left, count, coefficient, bias);
    }
  }
}

void BlurNarrowColumns32(const SurfaceDesc& surface, float radius) {
  constexpr size_t kAlphaByte = 3;
  if (surface.height < 2) return;
  for (size_t byte = 0; byte < surface.RowBytes(); ++byte) {
    if (byte % 4 == kAlphaByte) {
      for (int32_t y = 0; y < surface.height; ++y) surface.Row(y)[byte] = 0;
    } else {
      FilterLine(surface.firstRow + byte, surface.rowStep, surface.height, WideCoefficient(radius));
    }
  }
}

void BlurColumns32(const SurfaceDesc& surface, int16_t coefficient) {
  const int32_t pairedColumns = surface.width & ~1;
  DecayColumns(surface, sizeof(uint32_t) * static_cast<size_t>(pairedColumns), Direction::Down, coefficient, 0);
  if (pairedColumns < surface.width) {
    BestKernels().decayAlong(surface.Row<uint32_t>(0) + pairedColumns, surface.rowStep / 4,
                             static_cast<size_t>(surface.height), coefficient);
  }
  DecayColumns(surface, surface.RowBytes(), Direction::Up, coefficient, 0);
}

void BlurColumns8(const SurfaceDesc& surface, float radius) {
  if (surface.width >= 8) {
    const auto bias = static_cast<int16_t>(std::min<int64_t>((Bias(radius) >> 7) + 127, INT16_MAX));
    for (const Direction direction : {Direction::Down, Direction::Up}) {
      DecayColumns(surface, static_cast<size_t>(surface.width & ~7), direction, LaneCoefficient(radius), bias);
    }
    return;
  }
  for (int32_t x = 0; x < (surface.width & ~3); ++x) {
    FilterLine(surface.firstRow + x, surface.rowStep, surface.height, WideCoefficient(radius),
               (Bias(radius) >> 6) + 255);
  }
}

/// Checks the arguments, and copies the source to the destination so that the passes can work in place.
bool Prepare(const SurfaceDesc& dst, const SurfaceDesc& src, int32_t bitsPerPixel, float radius) {
  if (!(radius > 0.0f) || !std::isfinite(radius) || !dst.HasPixels() || !src.valid || !dst.SameSize(src)) return false;
  if (dst.bitsPerPixel != bitsPerPixel || src.bitsPerPixel != bitsPerPixel) return false;
  if (dst.firstRow != src.firstRow) {
    for (int32_t y = 0; y < dst.height; ++y) std::memmove(dst.Row(y), src.Row(y), dst.RowBytes());
  }
  return true;
}

}  // namespace

void ExpBlur32(const SurfaceDesc& dst, const SurfaceDesc& src, float radius, bool horizontal, bool vertical) {
  if (!(horizontal || vertical) || !Prepare(dst, src, 32, radius)) return;
  const RowKernels& kernels = BestKernels();
  const auto coefficient = std::min<int16_t>(LaneCoefficient(radius), INT16_MAX - 1);
  for (int32_t y = 0; horizontal && y < dst.height; ++y) {
    kernels.decayAlong(dst.Row<uint32_t>(y), 1, static_cast<size_t>(dst.width), coefficient);
    kernels.decayAlong(dst.Row<uint32_t>(y) + dst.width - 1, -1, static_cast<size_t>(dst.width), coefficient);
  }
  if (!vertical) return;
  if (dst.width > 2) {
    BlurColumns32(dst, coefficient);
  } else {
    BlurNarrowColumns32(dst, radius);
  }
}

void ExpBlur8(const SurfaceDesc& dst, const SurfaceDesc& src, float radius, bool horizontal, bool vertical) {
  if (!(horizontal || vertical) || !Prepare(dst, src, 8, radius)) return;
  const int32_t coefficient = WideCoefficient(radius);
  for (int32_t y = 0; horizontal && y < dst.height; ++y) FilterLine(dst.Row(y), 1, dst.width, coefficient);
  if (vertical) BlurColumns8(dst, radius);
}

}  // namespace dioramix
