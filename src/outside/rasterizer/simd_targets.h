#pragma once

// Chooses the instruction sets that the rasterizer's kernels are compiled for. Include it before any Highway header.

// The kernels need at least four lanes, so the portable fallback is the emulated 128-bit target, not the scalar one.
#define HWY_BROKEN_EMU128 0

// SSSE3 would add little to SSE4, and vectors of no fixed size cannot be members of a struct.
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128 | HWY_RVV)
