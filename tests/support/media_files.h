#pragma once

// The contents of tiny sound and movie files.

#include <cstdint>
#include <string>
#include <vector>

namespace dioramix::testing {

/// 16-bit mono at 8000 samples a second, all of the same value.
std::string MakeWav(uint32_t milliseconds, int16_t level = 0);

/// Silence, in frames of 24 milliseconds.
std::string MakeMp3(int32_t frames);

/// Uncompressed, with one picture a second: its upper half in the colour 0xRRGGBB and its lower half black.
std::string MakeMovie(const std::vector<uint32_t>& colors);

/// The colour with each channel rounded to all or nothing, which undoes the losses of a movie.
uint32_t Saturated(uint32_t color);

}  // namespace dioramix::testing
