#pragma once

#include <cstddef>
#include <cstdint>

namespace dioramix {

/// The inner loops of blending, scaling and blurring. Every set gives the same bits. Weights are 0..256.
struct RowKernels {
  /// out = `BlendPixel`(from, to, weight). `out` may be `from`.
  void (*blend)(uint32_t* out, const uint32_t* from, const uint32_t* to, size_t count, uint32_t weight);

  void (*blendToColor)(uint32_t* dst, uint32_t color, size_t count, uint32_t weight);

  /// Each source pixel weighs its alpha (256 - alpha with `invert`) times `opacity`.
  void (*blendByAlpha)(uint32_t* dst, const uint32_t* src, size_t count, uint32_t opacity, bool invert);

  /// Samples `src` at `position`, `position + step`, ..., which have `kPositionFractionBits`. The pixel to the right of
  /// each position is read.
  void (*interpolate)(uint32_t* out, const uint32_t* src, size_t count, uint64_t position, uint64_t step);

  /// out[i] = the mean, rounded down, of `lengths[i]` pixels from `src[firsts[i]]` on. Lengths are 1 to `maxLength`,
  /// and no run begins or ends before the one before it.
  void (*average)(uint32_t* out, const uint32_t* src, const int32_t* firsts, const int32_t* lengths, size_t count,
                  int32_t maxLength);

  /// Bytes to and from the complements of values with eight fractional bits. Processors average with rounding up, which
  /// on complements is the rounding down that the smoothing blur needs.
  void (*widen)(uint16_t* out, const uint8_t* in, size_t count);
  void (*narrow)(uint8_t* out, const uint16_t* in, size_t count);

  /// out[i] = (in[i - spacing] + 2 in[i] + in[i + spacing]) / 4, rounded up.
  void (*smooth)(uint16_t* out, const uint16_t* in, size_t count, size_t spacing);

  /// One step of `count` recursive filters, whose states have seven fractional bits: writes each state's byte to `out`,
  /// and moves the state toward `target` by `coefficient` / 65536. `out` may be `target`.
  void (*decay)(int16_t* states, uint8_t* out, const uint8_t* target, size_t count, int16_t coefficient, int16_t bias);

  /// Runs one such filter for each channel over `count` pixels `step` apart, each time toward the next pixel.
  void (*decayAlong)(uint32_t* pixel, ptrdiff_t step, size_t count, int16_t coefficient);
};

inline constexpr int kPositionFractionBits = 20;
inline constexpr int kDecayFractionBits = 7;

/// Plain C++: the definition of the results, and what finishes the rows of the vector kernels.
const RowKernels& ScalarKernels();

/// The fastest set that this processor can run.
const RowKernels& BestKernels();

}  // namespace dioramix
