#pragma once

namespace dioramix {

/// Makes something whose content lasts `duration` seconds play once in `seconds`, by changing its `rate`. Content
/// that has no length takes `seconds` as its duration instead, and anything but a positive `seconds` makes the
/// duration 0; either way the rate stays.
inline void FitPlayDuration(float seconds, float& duration, float& rate) {
  if (!(seconds > 0)) {
    duration = 0;
  } else if (duration > 0) {
    rate = duration / seconds;
  } else {
    duration = seconds;
  }
}

}  // namespace dioramix
