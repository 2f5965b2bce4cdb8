#pragma once

#include <cstdint>

namespace dioramix {

/// A position that runs through a cycle a number of times, in either direction.
struct CycleClock {
  float position = 0;  ///< Seconds into the cycle.
  int32_t index = 0;   ///< The current cycle.
  int32_t count = 1;   ///< 0 is endless.
  bool ended = false;  ///< The last step ran into the start of the first cycle or the end of the last.

  /// Moves by `step`. The position may pass `length` by `tolerance`; beyond that it wraps, by one cycle at most.
  /// False if it only stays at an end.
  bool Advance(float step, float length, float tolerance);
};

}  // namespace dioramix
