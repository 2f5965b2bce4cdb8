#pragma once

#include <cstdint>
#include <span>

namespace dioramix {

/// Replaces the `pixels` (0xAARRGGBB) by at most `colorCount` colours of alpha 0, chosen to keep the squared error
/// small (Xiaolin Wu, "Efficient Statistical Computations for Optimal Color Quantization", Graphics Gems II).
/// Colours that agree in the top five bits of every channel stay together. Does nothing for a count below 1.
void ReduceColors(std::span<uint32_t> pixels, int32_t colorCount);

}  // namespace dioramix
