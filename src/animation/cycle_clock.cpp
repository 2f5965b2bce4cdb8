/*
 * Moves a position by one step and, past a cycle's edge, wraps it into the neighbouring cycle or
 * stops it at an end of the run.
 */
#include "animation/cycle_clock.h"

#include <utility>

namespace dioramix {

bool CycleClock::Advance(float step, float length, float tolerance) {
  const bool endless = count == 0;
  const bool hadEnded = std::exchange(ended, false);
  position += step;
  if (position < 0) {
    if (endless) {
      position = length;  // What overshot is lost. Stored scenes rely on it.
    } else if (index > 0) {
      --index;
      position += length;
    } else {
      position = 0;
      ended = true;
    }
  } else if (position > length + tolerance) {
    if (endless) {
      position -= length;
    } else if (index + 1 < count) {
      ++index;
      position -= length;
    } else {
      position = length;
      ended = true;
    }
  }
  // The step that first runs into an end still answers true; the next that does so answers false.
  return !(hadEnded && ended);
}

}  // namespace dioramix
